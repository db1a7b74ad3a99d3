// --text-dump FILE: at the end, the displayed 80x25 text page as UTF-8.
#include "host/outputs/output_file.h"
#include "host/outputs/outputs.h"
#include "platform/host_link.h"

namespace host {

namespace {

class TextDump final : public Output {
public:
    explicit TextDump(std::string path) : path_(std::move(path)) {}

    std::vector<OutputTarget> Targets() const override { return {{"write text dump", path_}}; }
    bool Start(std::string*) override { return true; }
    bool Finish(std::string* error) override {
        return WriteTextOutput(path_, pc::TextPageUtf8(), error);
    }
    void Abandon() override {}

private:
    std::string path_;
};

} // namespace

std::unique_ptr<Output> MakeTextDump(std::string path) {
    return std::make_unique<TextDump>(std::move(path));
}

} // namespace host

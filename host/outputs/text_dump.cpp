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
    // Its place is taken at start (its temporary made), its text written at the end.
    bool Start(std::string* error) override { return file_.Open(path_, "text dump", error); }
    bool Finish(std::string* error) override {
        const std::string text = pc::TextPageUtf8();
        file_.Write(text.data(), text.size());
        return file_.Close(error);
    }
    void Abandon() override { file_.Abandon(); }

private:
    std::string path_;
    OutputStream file_;
};

} // namespace

std::unique_ptr<Output> MakeTextDump(std::string path) {
    return std::make_unique<TextDump>(std::move(path));
}

} // namespace host

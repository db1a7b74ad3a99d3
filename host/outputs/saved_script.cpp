// --save-script FILE: the input the feed delivered, with the run's seed and DOS parameters, so
// that a headless run with --script FILE repeats the run that was watched.
#include "host/formats/script_writer.h"
#include "host/outputs/output_file.h"
#include "host/outputs/outputs.h"

namespace host {

namespace {

class SavedScript final : public Output {
public:
    SavedScript(std::string path, const InputFeed& feed, ScriptStart start)
        : path_(std::move(path)), feed_(feed), start_(std::move(start)) {}

    std::vector<OutputTarget> Targets() const override { return {{"save the script", path_}}; }
    // Its place is taken at start (its temporary made), the script written at the end.
    bool Start(std::string* error) override { return file_.Open(path_, "the script", error); }
    void Frame(uint64_t number, Picture&) override {
        last_ = number;
        displayed_ = true;
    }
    bool Finish(std::string* error) override {
        std::optional<uint64_t> end;
        if (displayed_)
            end = last_;
        const std::string text = ScriptText(feed_.Log(), start_, end);
        file_.Write(text.data(), text.size());
        return file_.Close(error);
    }
    void Abandon() override { file_.Abandon(); }

private:
    std::string path_;
    const InputFeed& feed_;
    ScriptStart start_;
    OutputStream file_;
    uint64_t last_ = 0;
    bool displayed_ = false;
};

} // namespace

std::unique_ptr<Output> MakeSavedScript(std::string path, const InputFeed& feed,
                                        ScriptStart start) {
    return std::make_unique<SavedScript>(std::move(path), feed, std::move(start));
}

} // namespace host

// --present-log FILE: the window's timing, written by the window through this output.
#include "host/outputs/output_file.h"
#include "host/outputs/outputs.h"

namespace host {

PresentLogOutput::PresentLogOutput(std::string path) : path_(std::move(path)) {}

std::vector<OutputTarget> PresentLogOutput::Targets() const {
    return {{"write the present log", path_}};
}

bool PresentLogOutput::Start(std::string* error) {
    if (!file_.Open(path_, "the present log", error))
        return false;
    file_.Write(kPresentLogHeader, sizeof kPresentLogHeader - 1);
    file_.Flush(); // the first line at once: a place that takes nothing fails now
    *error = file_.Fault();
    return error->empty();
}

void PresentLogOutput::Opened(const PresentLogStart& start) {
    const std::string line = FormatPresentLogStart(start);
    file_.Write(line.data(), line.size());
}

void PresentLogOutput::Add(const PresentRecord& record) {
    char line[128];
    file_.Write(line, FormatPresentRecord(record, line, sizeof line));
}

std::string PresentLogOutput::Fault() const { return file_.Fault(); }

bool PresentLogOutput::Finish(std::string* error) { return file_.Close(error); }

void PresentLogOutput::Abandon() { file_.Abandon(); }

} // namespace host

// --wav FILE: the mixed sound as a 16-bit stereo WAV at the mixer's rate.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/formats/wav_writer.h"
#include "host/outputs/outputs.h"
#include "platform/host_link.h"

namespace host {

namespace {

class Wav final : public Output {
public:
    explicit Wav(std::string path) : path_(std::move(path)) {}

    std::vector<OutputTarget> Targets() const override { return {{"write the WAV", path_}}; }
    bool Start(std::string* error) override {
        if (!writer_.Open(path_, pc::kMixRate, error))
            return false;
        // The header at once: a place that takes nothing (a full disk, /dev/full) fails now,
        // not at the end of the run.
        if (std::fflush(writer_.file) != 0) {
            *error = "cannot write the WAV '" + path_ + "': " + std::strerror(errno);
            Abandon();
            return false;
        }
        return true;
    }
    bool WantsSound() const override { return true; }
    void Sound(const int16_t* interleaved, size_t frames) override {
        writer_.Write(interleaved, frames);
    }
    std::string Fault() const override {
        return writer_.writeError.empty()
                   ? std::string()
                   : "cannot write the WAV '" + path_ + "': " + writer_.writeError;
    }
    bool Finish(std::string* error) override { return writer_.Close(error); }
    void Abandon() override {
        std::string ignored;
        writer_.writeError = writer_.writeError.empty() ? "abandoned" : writer_.writeError;
        writer_.Close(&ignored); // a failed write's file is removed
    }

private:
    std::string path_;
    WavWriter writer_;
};

} // namespace

std::unique_ptr<Output> MakeWav(std::string path) { return std::make_unique<Wav>(std::move(path)); }

} // namespace host

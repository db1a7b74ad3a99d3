// --shot N:FILE: displayed frame N as a PNG, for each shot asked for. A shot of a frame after
// the end of a run that ended by itself shows the last screen, which stood on.
#include "host/formats/png_writer.h"
#include "host/outputs/outputs.h"

namespace host {

namespace {

class Shots final : public Output {
public:
    explicit Shots(std::vector<ShotRequest> shots) : shots_(std::move(shots)) {}

    std::vector<OutputTarget> Targets() const override {
        std::vector<OutputTarget> targets;
        for (const ShotRequest& shot : shots_)
            targets.push_back({"write shot", shot.path});
        return targets;
    }
    bool Start(std::string*) override { return true; }
    void Frame(uint64_t number, Picture& picture) override {
        for (const ShotRequest& shot : shots_)
            if (shot.frame == number)
                Write(shot, picture);
    }
    void FinalPicture(uint64_t last, Picture& picture) override {
        for (const ShotRequest& shot : shots_)
            if (shot.frame > last)
                Write(shot, picture);
    }
    std::string Fault() const override { return fault_; }
    bool Finish(std::string*) override { return true; }
    void Abandon() override {}

private:
    void Write(const ShotRequest& shot, Picture& picture) {
        if (!fault_.empty())
            return;
        const pc::FrameImage& f = picture.Get();
        std::string error;
        if (!WritePng(shot.path, f.pixels, f.width, f.height, &error))
            fault_ = "cannot write shot '" + shot.path + "': " + error;
    }

    std::vector<ShotRequest> shots_;
    std::string fault_;
};

} // namespace

std::unique_ptr<Output> MakeShots(std::vector<ShotRequest> shots) {
    return std::make_unique<Shots>(std::move(shots));
}

} // namespace host

// The voice driver's Creative Voice block walker, fed through the sample buffer as the demo
// plays a voice, and the driver file check.
#include <atomic>
#include <vector>

#include "platform/memory.h"
#include "platform/sound.h"
#include "shell/settings.h"
#include "sound/voice.h"
#include "tests/fuzz/fuzz_support.h"
#include "video/pages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool asDriver = size > 0 && (data[0] & 1);
    fuzz::RunOnFile(asDriver ? "SB.DRV" : "V.VOC", data, size, [asDriver] {
        DemoSettings.SbPresent = 'Y';
        DemoSettings.VoiceDevice = 7;
        if (asDriver) {
            InitVoices(); // the driver file check, with its error boxes
            return;
        }
        static const uint8_t kDriver[11] = {0xE9, 0, 0, 'C', 'T', '-', 'V', 'O', 'I', 'C', 'E'};
        AllocSampleBuffer();
        OpenVoiceFile("V.VOC", 0);
        ReadVoiceFile("V.VOC");
        CloseVoiceFile();
        // A driver of our own, straight into memory, to walk the blocks.
        FarPtr block{};
        DosAlloc(block, 2500);
        for (int i = 0; i < 11; ++i)
            pc::WriteByte(block.Segment, static_cast<uint16_t>(i), kDriver[i]);
        std::atomic<uint16_t> status{0};
        pc::VoiceRegs regs;
        regs.statusWord = &status;
        pc::VoiceDriverCall(block.Segment, 5, regs);
        pc::VoiceDriverCall(block.Segment, 4, pc::VoiceRegs{1});
        pc::VoiceRegs play;
        play.es = SampleBuffer;
        play.di = 26;
        pc::VoiceDriverCall(block.Segment, 6, play);
        std::vector<int16_t> out(2 * 4096);
        for (int i = 0; i < 64 && status.load() != 0; ++i)
            pc::MixAudio(out.data(), 4096);
    });
    return 0;
}

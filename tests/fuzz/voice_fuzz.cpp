// The voice driver's Creative Voice block walker, fed through the sample buffer as the demo
// plays a voice, and the driver file check.
//
// An input that starts like a voice file ("Creative Voice File", as every voice of the content
// pack and every kept regression does) goes to the walker, one that carries the driver's
// signature at offset 3 to the driver check; any other input is routed by its first bit.
#include <atomic>
#include <cstring>
#include <vector>

#include "platform/host_link.h"
#include "platform/memory.h"
#include "platform/sound.h"
#include "settings/demo_settings.h"
#include "sound/voice.h"
#include "tests/fuzz/fuzz_support.h"
#include "video/pages.h"

namespace {

bool StartsWith(const uint8_t* data, size_t size, size_t at, const char* text) {
    const size_t n = std::strlen(text);
    return size >= at + n && std::memcmp(data + at, text, n) == 0;
}

bool AsDriver(const uint8_t* data, size_t size) {
    if (StartsWith(data, size, 0, "Creative Voice File"))
        return false;
    if (StartsWith(data, size, 3, "CT-VOICE"))
        return true;
    return size > 0 && (data[0] & 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool asDriver = AsDriver(data, size);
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
        ReadVoiceFile("V.VOC"); // with the check that names what will not be heard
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
        // Started as PlayVoice starts it: the voice bounded by the bytes the file filled.
        pc::VoiceRegs play;
        play.es = SampleBuffer;
        play.di = 26;
        play.bytes = SampleBufferBytes > 26 ? SampleBufferBytes - 26u : 0u;
        pc::VoiceDriverCall(block.Segment, 6, play);
        std::vector<int16_t> out(2 * 4096);
        for (int i = 0; i < 64 && status.load() != 0; ++i)
            pc::MixAudio(out.data(), 4096);
    });
    return 0;
}

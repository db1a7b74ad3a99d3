// The audio path with a real audio thread: the mixer pulled on a thread of its own, as SDL's
// callback pulls it in the window host, while the program starts and stops modules, changes
// volumes and plays voices. Run under ThreadSanitizer in the test command.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/dos.h"
#include "platform/host_link.h"
#include "platform/memory.h"
#include "platform/sound.h"

namespace {

TEST(AudioThread, ProgramCallsAndTheMixerShareOnlyTheLockAndTheStatusWord) {
    pc::PowerOn(pc::MachineConfig{}, nullptr);
    pc::SetCurrentDirectory(ORV_DATA_DIR);
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> mixed{0};
    std::thread audio([&] {
        std::vector<int16_t> buffer(2 * 512);
        while (!stop.load()) {
            pc::MixAudio(buffer.data(), 512);
            mixed += 512;
        }
    });
    pc::KitInit();
    // A driver and a voice in memory: a Creative Voice sound block of 4000 samples.
    const uint16_t driver = pc::ArenaAllocate(200);
    const char signature[] = "\xE9\0\0CT-VOICE";
    for (int i = 0; i < 11; ++i)
        pc::WriteByte(driver, static_cast<uint16_t>(i), static_cast<uint8_t>(signature[i]));
    const uint16_t voice = pc::ArenaAllocate(400);
    const uint8_t head[] = {1, 0xA2, 0x0F, 0, 131, 0}; // block 1: 4002 bytes, 8000 Hz, PCM
    for (int i = 0; i < 6; ++i)
        pc::WriteByte(voice, static_cast<uint16_t>(i), head[i]);
    for (int i = 0; i < 4000; ++i)
        pc::WriteByte(voice, static_cast<uint16_t>(6 + i),
                      static_cast<uint8_t>(i % 64 < 32 ? 200 : 56));
    std::atomic<uint16_t> status{0};
    pc::VoiceRegs regs;
    regs.statusWord = &status;
    pc::VoiceDriverCall(driver, 5, regs);
    pc::VoiceDriverCall(driver, 4, pc::VoiceRegs{1});
    int ended = 0;
    for (int round = 0; round < 6; ++round) {
        ASSERT_EQ(pc::KitLoadAndPlay(7, 22050, round % 2, 4, "SHORTEST.MOD"), 0);
        pc::VoiceRegs play;
        play.es = voice;
        pc::VoiceDriverCall(driver, 6, play);
        for (int v = 0; v < 256; v += 16) {
            pc::KitSetVolume(static_cast<uint8_t>(v), static_cast<uint8_t>(v),
                             static_cast<uint8_t>(v), static_cast<uint8_t>(v));
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (status.load() != 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ended += status.load() == 0;
        pc::KitStop();
    }
    stop = true;
    audio.join();
    EXPECT_EQ(ended, 6); // the audio thread ended each voice and cleared the status word
    EXPECT_GT(mixed.load(), 0u);
}

} // namespace

// The voice driver's loading and initialisation, and the voice operations.
//
// The driver is called only once it is loaded and checked: with music off the start-up never
// initialises it, and after an allocation or loading error answered with C it is not usable.
// In both cases the voice operations do nothing, whatever their own guards say.
#include "sound/voice.h"

#include <string>

#include "platform/memory.h"
#include "platform/runtime.h"
#include "platform/sound.h"
#include "shell/settings.h"
#include "video/text.h"

uint16_t SampleBuffer = 0;
uint8_t SampleBufferAllocated = 0;
std::atomic<uint16_t> VoiceStatus{0};
uint8_t VoiceLoaded = 0;
FarPtr VoiceDriverBlock{0, 0};

namespace {

bool gDriverReady = false;
pc::CheckedFile gVoiceFile;

constexpr uint16_t kRunErrorFileNotOpen = 103;

bool VoicesOn() { return DemoSettings.SbPresent == 'Y' && DemoSettings.SamplesOn == 1; }

uint16_t CallDriver(uint16_t function, uint16_t ax = 0, uint16_t es = 0, uint16_t di = 0) {
    if (!gDriverReady)
        return 0xFFFF;
    pc::VoiceRegs regs;
    regs.ax = ax;
    regs.es = es;
    regs.di = di;
    if (function == 5)
        regs.statusWord = &VoiceStatus;
    return pc::VoiceDriverCall(VoiceDriverBlock.Segment, function, regs);
}

} // namespace

bool VoiceDriverReady() { return gDriverReady; }

void AllocSampleBuffer() {
    if (DemoSettings.SbPresent != 'Y')
        return;
    SampleBuffer = pc::HeapAllocate(48000, "AllocSampleBuffer");
    SampleBufferAllocated = 1;
}

void LoadVoiceDriver(std::string_view prefix) {
    const std::string name =
        std::string(prefix) + (DemoSettings.VoiceDevice == 8 ? "SBPRO.DRV" : "SB.DRV");
    const pc::DosResult open = pc::DosOpen(name, pc::OpenMode::Read);
    bool ok = open.error == 0;
    if (!ok)
        ErrorBox(std::string(prefix) + "driver not found !");
    // After C the reading stops the program with the runtime's report: the file is not open.
    pc::CheckedFile file =
        pc::MakeCheckedFile(static_cast<uint16_t>(open.value), "LoadVoiceDriver", name);
    if (!ok)
        pc::RunError(kRunErrorFileNotOpen, file.Place());
    const uint32_t size = pc::FileSizeChecked(file) % 65536u;
    const uint32_t block = DemoSettings.VoiceDevice == 8 ? 5200 : 2500;
    if (size > block) {
        // A driver longer than its block would overwrite the memory after it.
        pc::CloseChecked(file);
        ErrorBox("driver is corrupt!");
        return;
    }
    pc::ReadChecked(file, VoiceDriverBlock.Segment, VoiceDriverBlock.Offset,
                    static_cast<uint16_t>(size));
    pc::CloseChecked(file);
    static constexpr char kSignature[] = "CT-VOICE";
    for (int i = 0; i < 8; ++i) {
        if (pc::ReadByte(VoiceDriverBlock.Segment,
                         static_cast<uint16_t>(VoiceDriverBlock.Offset + 3 + i)) !=
            static_cast<uint8_t>(kSignature[i])) {
            ErrorBox("driver is corrupt!");
            return;
        }
    }
    gDriverReady = true;
}

void InitVoices() {
    const uint8_t device = DemoSettings.VoiceDevice;
    gDriverReady = false;
    if (SampleBufferAllocated == 0)
        AllocSampleBuffer();
    if (DosMaxAvail() < 2500 && device == 7)
        ErrorBox("Not Enough Memory.Remove TSRs");
    if (device == 7)
        VoiceStatus = DosAlloc(VoiceDriverBlock, 2500);
    if (DosMaxAvail() < 5200 && device == 8)
        ErrorBox("Not Enough Memory.Remove TSRs");
    if (device == 8)
        VoiceStatus = DosAlloc(VoiceDriverBlock, 5200);
    if (VoiceStatus != 0) {
        ErrorBox("Memory Allocation Error");
        return; // no block to load a driver into: the driver stays unusable
    }
    LoadVoiceDriver("");
    CallDriver(5, 0, 0, 0);
    CallDriver(4, 1);
    CallDriver(2, DemoSettings.SbIrq);
    if (device == 8)
        CallDriver(19, DemoSettings.SbDma);
    if (gDriverReady && CallDriver(3) != 0)
        ErrorBox(device == 8 ? "Error while SB Pro initialization !"
                             : "Error while SB initialization !");
    CallDriver(1, DemoSettings.SbPort);
    if (gDriverReady && CallDriver(3) != 0)
        ErrorBox("Error while SB initialization !");
}

void OpenVoiceFile(std::string_view name, uint16_t position) {
    gVoiceFile = pc::OpenChecked(name, "OpenVoiceFile", pc::OpenMode::Read);
    pc::SeekChecked(gVoiceFile, position);
}

void ReadVoiceFile(std::string_view name) {
    (void)name;
    pc::ReadUpTo(gVoiceFile, SampleBuffer, 0, 48000); // a shorter file is no error
}

void CloseVoiceFile() { pc::CloseChecked(gVoiceFile); }

void PlayVoice(uint16_t segment, uint16_t offset) {
    if (VoicesOn())
        CallDriver(6, 0, segment, offset);
}

void StopVoice() {
    if (VoicesOn())
        CallDriver(8);
}

void SetSpeaker(uint16_t on) { CallDriver(4, on); }

void PlayVoiceFile(std::string_view name) {
    if (!VoicesOn())
        return;
    OpenVoiceFile(name, 0);
    ReadVoiceFile(name);
    PlayVoice(SampleBuffer, 26);
    SetSpeaker(1);
    CloseVoiceFile();
}

void PlayVoiceFileCached(std::string_view name) {
    if (VoiceLoaded == 0) {
        PlayVoiceFile(name);
        VoiceLoaded = 1;
    }
    if (VoicesOn())
        PlayVoice(SampleBuffer, 26);
}

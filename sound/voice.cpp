// The voice driver's loading and initialisation, and the voice operations.
//
// The driver is called only once it is loaded and checked: with music off the start-up never
// initialises it, and after an allocation or loading error answered with C it is not usable.
// In both cases the voice operations do nothing, whatever their own guards say.
//
// The driver is told how many bytes the buffer holds from the voice's start, so that a voice
// longer than the buffer ends with it instead of playing on into the memory after it. A voice
// file whose blocks the driver plays as silence, or which the buffer cuts short, is named once
// on the host's error output (never on the demo's screen).
#include "sound/voice.h"

#include <string>

#include "platform/memory.h"
#include "platform/runtime.h"
#include "platform/sound.h"
#include "settings/demo_settings.h"
#include "video/text.h"

uint16_t SampleBuffer = 0;
uint16_t SampleBufferBytes = 0;
uint8_t SampleBufferAllocated = 0;
std::atomic<uint16_t> VoiceStatus{0};
uint8_t VoiceLoaded = 0;
FarPtr VoiceDriverBlock{0, 0};

namespace {

bool gDriverReady = false;
pc::CheckedFile gVoiceFile;

constexpr uint16_t kRunErrorFileNotOpen = 103;
constexpr uint16_t kSampleBufferSize = 48000;
constexpr uint16_t kVoiceDataOffset = 26; // the first block, after the file's header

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

namespace {

// Says what of a voice will not be heard (once per file and problem: the host drops a line it
// has had): blocks in a codec the driver plays as silence (a 16-bit voice, say), or blocks that
// the 48000-byte buffer cuts short.
void ReportVoiceProblems(std::string_view name) {
    if (SampleBufferBytes <= kVoiceDataOffset)
        return;
    const pc::VoiceDataCheck check =
        pc::CheckVoiceData(SampleBuffer, kVoiceDataOffset, SampleBufferBytes - kVoiceDataOffset);
    if (check.silentType == 0 && !check.cut)
        return;
    std::string line(name);
    if (check.silentType != 0) {
        line += " holds ";
        line += check.silentType == 9 && check.codec == 0 ? std::to_string(check.bits) + "-bit PCM"
                                                          : pc::VoiceCodecName(check.codec);
        line += " (block type " + std::to_string(check.silentType) +
                "), which the voice driver plays as silence: it plays 8-bit unsigned PCM only"
                " (tacvoc makes such a voice from a WAV file)";
    } else if (SampleBufferBytes == kSampleBufferSize) {
        line += " is longer than the 48000 bytes a voice may have: it ends after the first 48000";
    } else {
        line += " ends inside a block: the voice ends there";
    }
    pc::HostDiagnostic(line);
}

} // namespace

void OpenVoiceFile(std::string_view name, uint16_t position) {
    gVoiceFile = pc::OpenChecked(name, "OpenVoiceFile", pc::OpenMode::Read);
    pc::SeekChecked(gVoiceFile, position);
}

void ReadVoiceFile(std::string_view name) {
    // A shorter file is no error; the rest of the buffer keeps what it held.
    SampleBufferBytes =
        static_cast<uint16_t>(pc::ReadUpTo(gVoiceFile, SampleBuffer, 0, kSampleBufferSize));
    ReportVoiceProblems(name);
}

void CloseVoiceFile() { pc::CloseChecked(gVoiceFile); }

void PlayVoice(uint16_t segment, uint16_t offset) {
    if (!VoicesOn() || !gDriverReady)
        return;
    pc::VoiceRegs regs;
    regs.es = segment;
    regs.di = offset;
    // In the sample buffer the voice ends where the file's bytes end.
    if (segment == SampleBuffer)
        regs.bytes = SampleBufferBytes > offset ? SampleBufferBytes - offset : 0;
    pc::VoiceDriverCall(VoiceDriverBlock.Segment, 6, regs);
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

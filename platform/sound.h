// The sound hardware of the virtual PC as the program calls it: the MOD player kit (music
// through libopenmpt) and Creative's voice driver with its status word. The one mixer that turns
// both into the host's audio is the host's side (host_link.h).
//
// The program calls the kit and the driver from its one thread; the mixer (host_link.h) runs on
// the host's audio thread (window) or once per displayed frame (headless). Every call takes the
// sound lock briefly; the only value the mixer writes that the program reads is the voice
// status word, an atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

namespace pc {

// ---- The MOD player kit ---------------------------------------------------------------

// Error codes of KitLoadAndPlay.
inline constexpr uint16_t kKitPlaying = 0;
inline constexpr uint16_t kKitCorrupt = 1;     // missing, unreadable or rejected module
inline constexpr uint16_t kKitOutputError = 2; // no such device, or a module already plays
inline constexpr uint16_t kKitOutOfMemory = 4; // the module does not fit the free memory

// Once, before the first module. Readies the kit and its player.
void KitInit();
// Loads the module file from the current directory and starts it at once, at `rate` Hz on
// `device` (0 PC speaker, 7 Sound Blaster; with option 1 the Sound Blaster Pro's stereo).
// The mode word is taken and has no effect. Returns one of the codes above.
uint16_t KitLoadAndPlay(uint16_t device, uint16_t rate, uint16_t option, uint16_t mode,
                        std::string_view name);
// Volumes of the module's channels 1..4, 0 silent to 255 loudest; at once. A module with more
// channels gives channel c (from 0) the volume of channel c mod 4.
void KitSetVolume(uint8_t v1, uint8_t v2, uint8_t v3, uint8_t v4);
// Stops the module and frees what it loaded; harmless when nothing plays.
void KitStop();

// ---- The voice driver -------------------------------------------------------------------

// Registers of a driver call: AX, ES:DI, and for function 5 the status word itself (the
// program's global, whose address ES:DI would carry). For function 6, `bytes` says how many
// bytes of voice data the program loaded at ES:DI: the driver plays nothing at or past them
// (by default it may read to the end of the segment).
struct VoiceRegs {
    uint16_t ax = 0;
    uint16_t es = 0, di = 0;
    std::atomic<uint16_t>* statusWord = nullptr;
    uint32_t bytes = 0x10000;
};

// Calls the driver loaded at driverSegment:0 (it must carry "CT-VOICE" at offset 3; anything
// else is not a driver and the call does nothing, returning FFFFh). Functions: 1 port, 2 IRQ,
// 3 initialise (AX = 0: success), 4 speaker on/off, 5 status word, 6 play the voice data at
// ES:DI in the background (a start while one plays restarts it), 8 stop, 19 DMA channel.
// A voice ends at its terminator, at the end of the bytes given, or where its blocks would
// only go round without giving a sample (an endless repeat over nothing).
uint16_t VoiceDriverCall(uint16_t driverSegment, uint16_t function, const VoiceRegs& regs);

// What the driver would not play of `bytes` bytes of voice data at segment:offset, its blocks
// walked in order up to the terminator. Reads memory without charging bus time: it is for
// telling the user, not part of the machine.
struct VoiceDataCheck {
    uint8_t silentType = 0; // the first block whose codec plays as silence (1 or 9), 0 none
    uint8_t bits = 8;       // that block's sample size and codec
    uint16_t codec = 0;
    bool cut = false; // a block runs on past the bytes given: the voice ends there
};
VoiceDataCheck CheckVoiceData(uint16_t segment, uint16_t offset, uint32_t bytes);
// The Creative Voice name of a codec number: "8-bit PCM", "4-bit ADPCM", "16-bit PCM" ...
const char* VoiceCodecName(uint16_t codec);

} // namespace pc

// Voices: Creative Voice samples through the CT-VOICE driver, one 48000-byte sample buffer.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#include "video/pages.h"

extern uint16_t SampleBuffer;      // segment of the 48000-byte buffer
extern uint16_t SampleBufferBytes; // bytes the last ReadVoiceFile put into it
extern uint8_t SampleBufferAllocated;
extern std::atomic<uint16_t> VoiceStatus; // nonzero while the driver outputs a voice
extern uint8_t VoiceLoaded;               // 0: PlayVoiceFileCached reads its file first
extern FarPtr VoiceDriverBlock;           // where the driver file was loaded

// With a Sound Blaster (DemoSettings.SbPresent 'Y'): the 48000-byte sample buffer from the heap
// (run-time error 203 when it does not fit). Otherwise nothing.
void AllocSampleBuffer();
// Reads the driver file, prefix + "SBPRO.DRV" for VoiceDevice 8 or prefix + "SB.DRV", into
// VoiceDriverBlock. A missing file shows the error box "driver not found !" and, continued,
// ends the program with run-time error 103; a file longer than its block (5200 or 2500 bytes)
// or without "CT-VOICE" at offset 3 shows "driver is corrupt!" and, continued, leaves the
// driver unusable.
void LoadVoiceDriver(std::string_view prefix);
// The voice driver's start-up: the sample buffer (if not yet allocated), a DOS block of 2500
// (SB) or 5200 (SB Pro) bytes for the driver, the driver file, then the driver calls in their
// order: status word, speaker on, IRQ, DMA (SB Pro), initialise, port, initialise. Each failure
// shows its error box ("Not Enough Memory.Remove TSRs", "Memory Allocation Error", "Error while
// SB initialization !" ...); continued past one, the voices stay silent.
void InitVoices();
// Opens the voice file (a missing one is a run-time error) and moves to byte `position`.
void OpenVoiceFile(std::string_view name, uint16_t position);
// Reads up to 48000 bytes of the open voice file into the sample buffer and counts them in
// SampleBufferBytes (a shorter file is no error; the rest of the buffer keeps what it held).
// A voice the driver would play as silence or cut short is named once on the host's error
// output, under `name`.
void ReadVoiceFile(std::string_view name);
void CloseVoiceFile();
// Starts the voice data at segment:offset in the background (a voice already playing starts
// over); in the sample buffer it ends where the file's bytes end. Nothing when the voices are
// off (no Sound Blaster, or /NOSPL) or the driver is not ready.
void PlayVoice(uint16_t segment, uint16_t offset);
// Stops the voice that plays; nothing when the voices are off.
void StopVoice();
// The card's speaker on (1) or off (0).
void SetSpeaker(uint16_t on);
// Reads the whole voice file into the sample buffer and starts it, after its 26-byte header,
// with the speaker on. Nothing when the voices are off.
void PlayVoiceFile(std::string_view name);
// Starts the voice in the sample buffer again; the first call (VoiceLoaded 0) reads the file
// into it first. The bobs replay their voice this way whenever it ends.
void PlayVoiceFileCached(std::string_view name);

// True once InitVoices has loaded a driver that passed its checks: no call reaches a driver
// that was never loaded, or whose loading was continued past an error.
bool VoiceDriverReady();

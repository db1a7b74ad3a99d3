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

void AllocSampleBuffer();
void LoadVoiceDriver(std::string_view prefix);
void InitVoices();
void OpenVoiceFile(std::string_view name, uint16_t position);
void ReadVoiceFile(std::string_view name);
void CloseVoiceFile();
void PlayVoice(uint16_t segment, uint16_t offset);
void StopVoice();
void SetSpeaker(uint16_t on);
void PlayVoiceFile(std::string_view name);
void PlayVoiceFileCached(std::string_view name);

// True once InitVoices has loaded a driver that passed its checks: no call reaches a driver
// that was never loaded, or whose loading was continued past an error.
bool VoiceDriverReady();

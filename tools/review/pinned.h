// Pinned frames: for a fixed set of headless runs (every part from its zone, the start-up
// screens, the device screen, the goodbye screen), the picture hash and the hash of all the
// sound so far at chosen frames. A test holds the program to the table; `orv_pin_frames`
// (tools/pin-frames.sh) chooses the frames and rewrites it, so that a deliberate change of
// what is seen or heard shows in review as a diff of the table, and work on speed or
// structure can show that it changed nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace review {

struct Pin {
    std::string run; // name of the run
    uint64_t frame = 0;
    uint64_t picture = 0;
    uint64_t sound = 0;
};

// The frames to pin, chosen from a first pass over every run, with their hashes.
std::vector<Pin> ChoosePins(const std::string& show86, const std::string& data);

// The hashes the program shows now at the frames of `wanted` (frame 0 hashes where a run
// did not reach a frame).
std::vector<Pin> MeasurePins(const std::string& show86, const std::string& data,
                             const std::vector<Pin>& wanted);

std::vector<Pin> ReadPins(const std::string& path);
bool WritePins(const std::string& path, const std::vector<Pin>& pins);

} // namespace review

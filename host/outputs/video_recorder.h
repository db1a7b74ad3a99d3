// --record FILE.mp4 / FILE.mkv: every displayed frame and the mixed audio, through ffmpeg.
#pragma once

#include "host/host_build.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/types.h>
#include <vector>

#include "platform/render.h"

namespace host {

// The video's picture: the text modes' 720 x 400, shown at 4:3.
inline constexpr int kVideoWidth = 720;
inline constexpr int kVideoHeight = 400;

struct VideoRecorder {
    // Starts ffmpeg encoding the frames (at the VGA's 70.086 Hz, shown at 4:3) into a temporary
    // file beside `target`, and another encoding the audio into a second one. False with a
    // message when ffmpeg is not on the PATH or cannot start.
    bool Start(const std::string& target, std::string* error);
    void AddFrame(const pc::FrameImage& frame);
    void AddAudio(const int16_t* interleaved, size_t frames);
    // Ends the encoding and joins picture and sound into `target`; the temporary files go.
    bool Finish(std::string* error);
    ~VideoRecorder();

    // Once an encoder has ended before its input did: "ffmpeg ended: why" (its last line).
    std::string fault;

    bool active = false;
    std::string path, videoTemp, audioTemp, joinTemp;
    std::FILE* pipe = nullptr; // the video encoder's standard input
    pid_t encoder = -1;
    std::FILE* audioPipe = nullptr; // the audio encoder's: 16-bit stereo samples at 44100 Hz
    pid_t audioEncoder = -1;
    // Both encoders stopped, every temporary removed: nothing of the recording is left.
    void Abandon();
    int messages = -1, messagesIn = -1; // the encoders' standard error: read as it comes
    std::string current, lastMessage;
    void ReadMessages();
    void NoteEncoderEnd();
    std::vector<uint32_t> line;  // a frame of another size, widened to 720 x 400
    std::vector<uint8_t> packed; // the frame as it goes to ffmpeg

    // The frame at 720 x 400 as ffmpeg reads it (packed.size() bytes), whatever its size.
    const uint8_t* PackFrame(const pc::FrameImage& frame);

    // Copies of source columns into video columns: count columns from `from` on to `to` on.
    struct ColumnRun {
        int to, from, count;
    };
    std::vector<ColumnRun> runs; // the column map of a frame of mappedWidth x mappedHeight
    std::vector<int> rows;       // the source row of each video row
    int mappedWidth = 0, mappedHeight = 0;
    void MapFrameSize(int width, int height);
};

// The ffmpeg program on the PATH, or an empty string.
std::string FindFfmpeg();

} // namespace host

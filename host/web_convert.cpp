// The page's converters of the viewer's own files dropped onto it (web/drops.mjs), the code of
// tacpng and tacvoc compiled to WebAssembly: a PNG the browser has decoded into a picture, a WAV
// into a voice, exactly as the two tools convert them. Each call leaves its result here until
// the next: the file's bytes (orv_converted, orv_converted_size) or, when refused, the reason
// (orv_convert_message); a voice also has its warning and its summary.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/tacpng/picture_convert.h"
#include "tools/tacvoc/voice_convert.h"

namespace {

struct Converted {
    std::vector<uint8_t> bytes;
    std::string message; // why it was refused; a voice's warning
    std::string summary;
};
Converted converted;

} // namespace

extern "C" {

// width x height RGBA (not premultiplied), composed over black as tacpng composes it.
EMSCRIPTEN_KEEPALIVE int orv_convert_picture(const uint8_t* rgba, int width, int height) {
    converted = {};
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    converted.bytes = tacpng::PictureFromPixels(tacpng::ComposeRgba(rgba, pixels, {}), width,
                                                height, &converted.message);
    return static_cast<int>(converted.bytes.size());
}

EMSCRIPTEN_KEEPALIVE int orv_convert_voice(uint8_t* wav, int size, const char* name) {
    converted = {};
    // The WAV's bytes read as tacvoc reads its file.
    std::FILE* file = fmemopen(wav, static_cast<size_t>(size), "rb");
    if (!file) {
        converted.message = std::string("cannot read '") + name + "'";
        return 0;
    }
    tacvoc::Voice voice = tacvoc::VoiceFromWav(file, name, 0, true);
    std::fclose(file);
    converted.bytes = std::move(voice.voc);
    converted.message = converted.bytes.empty() ? voice.error : voice.warning;
    converted.summary = voice.summary;
    return static_cast<int>(converted.bytes.size());
}

EMSCRIPTEN_KEEPALIVE const uint8_t* orv_converted() { return converted.bytes.data(); }
EMSCRIPTEN_KEEPALIVE const char* orv_convert_message() { return converted.message.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* orv_convert_summary() { return converted.summary.c_str(); }

} // extern "C"

int main() { return 0; }

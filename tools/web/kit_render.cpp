// A module rendered as the MOD kit's player renders it (platform/mod_player.h): the file's
// bytes loaded from memory, the kit's settings, the four channel volumes at full, the 8-bit
// samples at the rate asked for, written raw (signed, left and right interleaved when stereo).
// Built twice: natively against Debian's libopenmpt, and for WebAssembly against chiptune3's
// through the bridge (tools/web/kit-compare.mjs runs both and compares the two renders).
//
//   orv_kit_render MODULE RATE SECONDS OUT [stereo]
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/mod_player.h"

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: orv_kit_render MODULE RATE SECONDS OUT [stereo]\n");
        return 2;
    }
    const bool stereo = argc == 6 && std::string_view(argv[5]) == "stereo";
    const long rate = std::strtol(argv[2], nullptr, 10);
    const double seconds = std::strtod(argv[3], nullptr);
    if (rate < 4000 || rate > 48000 || seconds <= 0 || seconds > 3600) {
        std::fprintf(stderr,
                     "orv_kit_render: RATE 4000..48000, SECONDS above 0 (an hour at most)\n");
        return 2;
    }
    std::FILE* in = std::fopen(argv[1], "rb");
    if (!in) {
        std::fprintf(stderr, "orv_kit_render: cannot read '%s'\n", argv[1]);
        return 1;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(in);

    pc::ModPlayer player;
    if (!pc::ModLoad(player, bytes.data(), bytes.size(), stereo)) {
        std::fprintf(stderr, "orv_kit_render: '%s' is no module the kit plays\n", argv[1]);
        return 1;
    }
    for (int ch = 0; ch < player.channels; ++ch)
        pc::ModSetVolume(player, ch, 255);
    const size_t frames = static_cast<size_t>(seconds * static_cast<double>(rate));
    std::vector<int8_t> out(frames * (stereo ? 2 : 1));
    pc::ModRender8(player, static_cast<int32_t>(rate), out.data(), frames);
    std::fprintf(stderr, "orv_kit_render: %d channels, song %.1f s, %zu frames at %ld Hz\n",
                 player.channels, pc::ModSongSeconds(player), frames, rate);
    pc::ModRelease(player);

    std::FILE* file = std::fopen(argv[4], "wb");
    const bool ok = file && std::fwrite(out.data(), 1, out.size(), file) == out.size();
    if (!file || std::fclose(file) != 0 || !ok) {
        std::fprintf(stderr, "orv_kit_render: cannot write '%s'\n", argv[4]);
        return 1;
    }
    return 0;
}

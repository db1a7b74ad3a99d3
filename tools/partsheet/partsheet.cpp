// orv_partsheet OUT.png LABEL=SHOT.png ...: one contact sheet of shots, four to a row, each
// shown at 320 x 200 with its label written under it in the machine's 8 x 8 font.
#include <cstdio>
#include <string>
#include <vector>

#include "host/png_writer.h"
#include "platform/font.h"

// Each shot is read, scaled into its own tile of a sheet held in memory, and its label drawn in
// the strip below. The PNG is written only after the last tile, so an unreadable shot ends the
// program before OUT.png is touched. Exit code 2 means bad usage, 1 a failed read or write.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: orv_partsheet OUT.png LABEL=SHOT.png ...\n");
        return 2;
    }
    const int tiles = argc - 2, columns = 4, tileW = 320, tileH = 200 + 12;
    // Rounds up so that a part-filled last row still gets its height: 5 tiles give (5 + 3) / 4 = 2
    // rows.
    const int rows = (tiles + columns - 1) / columns;
    const int width = columns * tileW, height = rows * tileH;
    std::vector<uint32_t> sheet(static_cast<size_t>(width) * height, 0xFF101018);
    for (int t = 0; t < tiles; ++t) {
        const std::string arg = argv[2 + t];
        const size_t eq = arg.find('=');
        const std::string label = arg.substr(0, eq), file = arg.substr(eq + 1);
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        // Without an '=', eq + 1 wraps to 0, so the message shows the whole argument.
        if (eq == std::string::npos || !host::ReadPngRgb(file, px, w, h)) {
            std::fprintf(stderr, "orv_partsheet: cannot read '%s'\n", file.c_str());
            return 1;
        }
        const int ox = (t % columns) * tileW, oy = (t / columns) * tileH;
        // Takes the nearest source pixel: in a shot 640 wide, x = 319 reads column 638.
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                sheet[(oy + y) * width + ox + x] =
                    0xFF000000u | px[(y * h / 200) * w + x * w / 320];
        for (size_t c = 0; c < label.size() && c < 40; ++c)
            for (int gy = 0; gy < 8; ++gy)
                for (int gx = 0; gx < 8; ++gx)
                    if (pc::kFont8x8[static_cast<uint8_t>(label[c])][gy] & (0x80 >> gx))
                        sheet[(oy + 202 + gy) * width + ox + 4 + 8 * static_cast<int>(c) + gx] =
                            0xFFE0E0E0;
    }
    std::string error;
    if (!host::WritePng(argv[1], sheet.data(), width, height, &error)) {
        std::fprintf(stderr, "orv_partsheet: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// The picture and palette readers. The palette is read one byte at a time, the pixels in one
// block, as the runtime's typed and untyped reads did; every read is I/O checked.
#include "video/pictures.h"

#include "platform/dos.h"
#include "platform/runtime.h"
#include "video/vga_core.h"

uint8_t TargetPalette[768]{};

namespace {

void ReadPaletteBytes(pc::CheckedFile& file) {
    for (int i = 0; i < 768; ++i)
        pc::ReadChecked(file, &TargetPalette[i], 1);
}

} // namespace

void LoadPicture(std::string_view name, uint16_t segment) {
    pc::CheckedFile file = pc::OpenChecked(name, "LoadPicture", pc::OpenMode::Read);
    uint8_t n = 0;
    pc::ReadChecked(file, &n, 1);
    pc::SeekChecked(file, 1u + n);
    ReadPaletteBytes(file);
    pc::ReadChecked(file, segment, 0, 64000);
    pc::CloseChecked(file);
}

void LoadPalette(std::string_view name) {
    pc::CheckedFile file = pc::OpenChecked(name, "LoadPalette", pc::OpenMode::Read);
    ReadPaletteBytes(file);
    pc::CloseChecked(file);
}

void ApplyTargetPalette() {
    for (int i = 0; i < 256; ++i)
        SetDacEntry(static_cast<uint8_t>(i), TargetPalette[3 * i], TargetPalette[3 * i + 1],
                    TargetPalette[3 * i + 2]);
}

void SetTargetEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
    TargetPalette[3 * index] = red;
    TargetPalette[3 * index + 1] = green;
    TargetPalette[3 * index + 2] = blue;
}

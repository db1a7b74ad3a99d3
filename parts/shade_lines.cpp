// Shade lines. The segments are added to and subtracted from video memory directly: the three
// new ones before the retrace waits, the three oldest after them.
#include "parts/shade_lines.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "parts/parts.h"
#include "platform/clock.h"
#include "platform/memory.h"
#include "platform/sound.h"
#include "screens/scroller.h"
#include "screens/titles.h"
#include "settings/demo_settings.h"
#include "sound/music.h"
#include "video/input.h"
#include "video/pages.h"
#include "video/pictures.h"
#include "video/vga_core.h"

namespace {

uint16_t ListX[5][kMaxPathPositions]{};
uint8_t ListY[5][kMaxPathPositions]{};

// Bresenham's line with the end points put in order first (exchanged as the 16-bit words they
// are), so that both directions give the same pixels. The loops run in 32 bits; they differ
// from 16-bit ones only for lines longer than 32767 pixels, which no path in the 320 x 200
// space gives.
template <typename Plot>
void LinePixels(uint16_t wx1, uint16_t wy1, uint16_t wx2, uint16_t wy2, Plot plot) {
    const auto value = [](uint16_t word) { return static_cast<int>(static_cast<int16_t>(word)); };
    const int adx = std::abs(value(wx2) - value(wx1));
    const int ady = std::abs(value(wy2) - value(wy1));
    if (adx < ady) { // steep
        if (value(wy1) > value(wy2)) {
            SwapWords(wx1, wx2);
            SwapWords(wy1, wy2);
        }
        const int x1 = value(wx1), y1 = value(wy1), x2 = value(wx2), y2 = value(wy2);
        const int xs = x2 > x1 ? 1 : -1;
        const int d = y2 - y1, a = std::abs(x2 - x1);
        int e = 2 * a - d, x = x1;
        plot(x1, y1);
        for (int y = y1 + 1; y <= y2; ++y) {
            if (e >= 0) {
                x += xs;
                e += 2 * (a - d);
            } else {
                e += 2 * a;
            }
            plot(x, y);
        }
    } else { // shallow lines, diagonals and single points
        if (value(wx1) > value(wx2)) {
            SwapWords(wx1, wx2);
            SwapWords(wy1, wy2);
        }
        const int x1 = value(wx1), y1 = value(wy1), x2 = value(wx2), y2 = value(wy2);
        const int ys = y2 > y1 ? 1 : -1;
        const int d = x2 - x1, a = std::abs(y2 - y1);
        int e = 2 * a - d, y = y1;
        plot(x1, y1);
        for (int x = x1 + 1; x <= x2; ++x) {
            if (e >= 0) {
                y += ys;
                e += 2 * (a - d);
            } else {
                e += 2 * a;
            }
            plot(x, y);
        }
    }
}

// Each pixel of the line is read and written back steps + 1 times, a byte of video memory at
// a time. When all of it is over before the next frame hand-off, no frame can show the line
// half drawn: it is drawn straight into video memory and its bus time charged at once.
void ShadeLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t steps, int8_t delta) {
    const pc::Segment video = pc::Resolve(pc::kVideoSegment);
    const uint32_t pixels =
        static_cast<uint32_t>(std::max(std::abs(x2 - x1), std::abs(y2 - y1))) + 1;
    const uint32_t accesses = pixels * (steps + 1u);
    const pc::MachineProfile& p = pc::Profile();
    if (video.linear && !video.readOnly &&
        uint64_t{accesses} * (p.videoReadNs + p.videoWriteNs) < pc::UntilHandOff()) {
        LinePixels(static_cast<uint16_t>(x1), static_cast<uint16_t>(y1), static_cast<uint16_t>(x2),
                   static_cast<uint16_t>(y2), [&video, steps, delta](int x, int y) {
                       uint8_t& b = video.linear[static_cast<uint16_t>(y * 320 + x)];
                       for (int k = 0; k <= steps; ++k)
                           b = static_cast<uint8_t>(b + delta);
                   });
        pc::ChargeVideo(accesses, accesses);
        return;
    }
    LinePixels(static_cast<uint16_t>(x1), static_cast<uint16_t>(y1), static_cast<uint16_t>(x2),
               static_cast<uint16_t>(y2), [steps, delta](int x, int y) {
                   const uint16_t offset = static_cast<uint16_t>(y * 320 + x);
                   for (int k = 0; k <= steps; ++k)
                       pc::WriteByte(
                           pc::kVideoSegment, offset,
                           static_cast<uint8_t>(pc::ReadByte(pc::kVideoSegment, offset) + delta));
               });
}

void ReadShape(LineShape& shape, std::string_view first, std::string_view second) {
    const uint16_t a = ReadPathFile(first, "RunShadeLines", shape.First.X, shape.First.Y);
    const uint16_t b = ReadPathFile(second, "RunShadeLines", shape.Second.X, shape.Second.Y);
    shape.Count = std::min(a, b);
}

void ShadePair(const LineShape& shape, uint16_t k, bool add) {
    const auto line = add ? AddLine : SubtractLine;
    line(static_cast<int16_t>(shape.First.X[k]), shape.First.Y[k],
         static_cast<int16_t>(shape.Second.X[k]), shape.Second.Y[k], 1);
}

} // namespace

LineShape ShapeE{{PathX, PathY}, {ListX[0], ListY[0]}, 0, 0, false};
LineShape ShapeF{{ListX[1], ListY[1]}, {ListX[2], ListY[2]}, 0, 0, false};
LineShape ShapeG{{ListX[3], ListY[3]}, {ListX[4], ListY[4]}, 0, 0, false};
uint16_t LineTrailLength = 25;

void AddLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t steps) {
    ShadeLine(x1, y1, x2, y2, steps, 1);
}

void SubtractLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t steps) {
    ShadeLine(x1, y1, x2, y2, steps, -1);
}

void RunShadeLines() {
    ShowMessage("SHADE LINES: three lines, twenty-five shades each and one red palette... "
                "who needs polygons anyway?   ",
                1, 1);
    ShowPartTitle("ShadeLines"); // leaves a black palette and a cleared screen
    ReadShape(ShapeE, "E1.MOS", "E2.MOS");
    ReadShape(ShapeF, "F1.MOS", "F2.MOS");
    ReadShape(ShapeG, "G1.MOS", "G2.MOS");
    LoadPalette("RedLight.Pal");
    SetTargetEntry(0, 0, 0, 0);
    ApplyTargetPalette();
    LineShape* const shapes[] = {&ShapeE, &ShapeF, &ShapeG};
    for (LineShape* s : shapes) {
        s->Index = 1; // pair 0 is first drawn after the first wrap
        s->TrailFull = false;
    }
    LineTrailLength = 25;
    uint32_t counter = 0;
    PlayModule("OVERJAZZ.MOD", DemoSettings.MixRate);
    pc::KitSetVolume(255, 255, 255, 255); // full volume at once, no ramp
    do {
        for (const LineShape* s : shapes)
            ShadePair(*s, s->Index, true);
        WaitRetraceUnlessSlow();
        WaitRetrace();
        for (LineShape* s : shapes) {
            const uint16_t i = s->Index;
            if (i > LineTrailLength)
                s->TrailFull = true;
            // A set flag means Count > 26, so the wrapped index stays inside the lists.
            if (s->TrailFull)
                ShadePair(*s,
                          i >= LineTrailLength
                              ? static_cast<uint16_t>(i - LineTrailLength)
                              : static_cast<uint16_t>(s->Count - (LineTrailLength - i)),
                          false);
            s->Index = static_cast<uint16_t>(i + 1);
        }
        for (LineShape* s : shapes)
            if (s->Index >= s->Count)
                s->Index = 0;
        ++counter;
    } while (!ButtonPressed() && counter <= 5000);
    pc::KitStop(); // no fade: the last trails stay on the red palette
}

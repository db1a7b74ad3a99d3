// The renderer: VGA state to an RGB picture of the frame just finished.
//
// A frame shows the screen as it stands at the frame's retrace, where the host is handed it:
// video memory, the mode, the CRTC start address and the maximum scan line, all as they stand
// together then. The VGA takes a new start address once a frame, before its first line, and
// the program moves it in the blanking after a retrace, so the frame that follows is the first
// to show it. Memory and display start are never taken at different moments: a page drawn
// after the start moved away from it (a text screen made ready behind the blank page that its
// slide comes through) shows only in a frame whose start shows it. Only the palette follows
// the beam: DAC writes take effect from the scan line the beam was on when they were made, as
// the raster effects change colours while the frame is drawn. With the screen off (sequencer
// clocking mode bit 5, as the BIOS leaves it during a mode set) the frame is black.
// - Mode 3: 720x400, 80x25 cells of 9x16 dots with CP437 glyphs, attribute colours through
//   the attribute controller's palette into the DAC, blinking cursor and blink attribute.
// - Mode 13h: 320x200, every pixel shown as 2x2 (640x400).
// - Mode 0Dh: 320x200 planar, 2x2 (640x400). Mode 0Eh: 640x200 planar, each line twice.
// Components are scaled from 6 to 8 bits with (c * 255 + 31) / 63.
#pragma once

#ifdef ORV_DEMO_UNIT
#error "the hosts' side of the virtual PC, not for the demo"
#endif

#include <cstdint>

namespace pc {

inline constexpr int kMaxFrameWidth = 720;
inline constexpr int kMaxFrameHeight = 400;

struct FrameImage {
    int width = 0, height = 0;
    uint32_t pixels[kMaxFrameWidth * kMaxFrameHeight]; // 0xFFRRGGBB, row-major, width per row
};

// Renders the frame that was just finished. Call only from Host::FrameDone.
void RenderFrame(FrameImage& out);

// The 16 colours of the text attribute byte (0xRRGGBB) on each of the 25 character rows of the
// frame just finished, as RenderFrame paints them at the row's middle scan line: through the
// attribute controller's palette into the DAC, with the DAC changes made while the beam drew
// the frame. A row below the picture (a taller character cell) takes the last line's colours.
// Call only from Host::FrameDone.
void RenderTextColours(uint32_t out[25][16]);

inline uint8_t Dac6To8(uint8_t c) { return static_cast<uint8_t>((c * 255 + 31) / 63); }

} // namespace pc

// Plasma bars. The plasma is one cosine table read at two drifting phases plus a ramp of 2
// per row; the palette is black except where the seven colour bars are painted, so only the
// contour bands that carry the bars' current indices show.
#include "parts/plasma_bars.h"

#include <cmath>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "parts/colour_bars.h"
#include "parts/parts.h"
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

int8_t PlasmaCos[962];
uint8_t PlasmaWave[401];
uint16_t PlasmaRowStart[401];
uint16_t PhaseX = 0;
uint16_t PhaseXY = 0;
uint16_t PhaseY = 0;

void BuildPlasmaCos() {
    for (int i = 0; i < 962; ++i)
        PlasmaCos[i] =
            static_cast<int8_t>(std::lround(80.0 * std::cos(2.0 * std::numbers::pi * i / 320.0)));
}

void BuildPlasmaRowStart() {
    // 6.28, not 2 pi: the wave does not close exactly after 200 rows.
    for (int k = 0; k < 401; ++k) {
        PlasmaWave[k] = static_cast<uint8_t>(std::lround(50.0 * std::sin(6.28 * k / 200.0) + 50.0));
        PlasmaRowStart[k] = static_cast<uint16_t>(320 * k + PlasmaWave[k]);
    }
}

void RenderPlasma(uint16_t phaseX, uint16_t phaseXY, uint16_t phaseY, uint16_t segment) {
    // The page is a whole 64 KiB segment, so the run-on of the last row (up to byte 64099)
    // lands inside it, never shown.
    const pc::Segment page = pc::Resolve(segment);
    if (!page.linear || page.readOnly)
        return;
    const auto u = [](int i) { return static_cast<uint16_t>(static_cast<uint8_t>(PlasmaCos[i])); };
    const uint16_t rowBase = static_cast<uint16_t>(320 * phaseY);
    // Two pixels as one word: a carry out of the left pixel adds 1 to the right one. Column c
    // of row r is the column's top word plus r times 0202h.
    uint16_t top[160];
    for (uint16_t c = 0; c < 160; ++c) {
        const int a = phaseX + 2 * c;
        const int b = a + phaseXY;
        top[c] = static_cast<uint16_t>(u(a) + 256 * u(a + 1) + u(b) + 256 * u(b + 1));
    }
    uint16_t at[200];
    for (int r = 0; r < 200; ++r)
        at[r] = static_cast<uint16_t>(PlasmaRowStart[phaseY + r] - rowBase);
    auto word = [&top](int r, int c) { return static_cast<uint16_t>(top[c] + r * 0x0202); };
    // The words go column by column, each column down the rows, so where two rows overlap the
    // higher column wins. Rows that wrap nowhere, each starting at least two bytes after the
    // one before and a whole row after the one before that, overlap only with the next row and
    // only its first columns with this one's last: drawn row by row, each row's overlap with
    // the next is drawn again after it. Other row starts go column by column.
    bool rowByRow = true;
    for (int r = 0; r < 200 && rowByRow; ++r)
        rowByRow = at[r] + 320u <= 65536u && (r == 0 || at[r] >= at[r - 1] + 2u) &&
                   (r < 2 || at[r] >= at[r - 2] + 320u);
    if (!rowByRow) {
        for (int c = 0; c < 160; ++c)
            for (int r = 0; r < 200; ++r) {
                const uint16_t o = static_cast<uint16_t>(at[r] + 2 * c);
                page.linear[o] = static_cast<uint8_t>(word(r, c));
                page.linear[static_cast<uint16_t>(o + 1)] = static_cast<uint8_t>(word(r, c) >> 8);
            }
    } else {
        for (int r = 0; r < 200; ++r) {
            uint8_t* row = page.linear + at[r];
            int c = 0;
#if defined(__SSE2__)
            const __m128i down = _mm_set1_epi16(static_cast<int16_t>(r * 0x0202));
            for (; c + 8 <= 160; c += 8)
                _mm_storeu_si128(
                    reinterpret_cast<__m128i*>(row + 2 * c),
                    _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + c)),
                                  down));
#endif
            for (; c < 160; ++c) {
                row[2 * c] = static_cast<uint8_t>(word(r, c));
                row[2 * c + 1] = static_cast<uint8_t>(word(r, c) >> 8);
            }
            if (r > 0 && at[r] < at[r - 1] + 320u)
                for (uint32_t o = at[r]; o < at[r - 1] + 320u; ++o) {
                    const uint32_t k = o - at[r - 1];
                    page.linear[o] = static_cast<uint8_t>(word(r - 1, static_cast<int>(k / 2)) >>
                                                          (k % 2 ? 8 : 0));
                }
        }
    }
    if (page.video)
        pc::ChargeVideo(0, 64000);
}

void PlasmaBarsFrame() {
    PhaseX = static_cast<uint16_t>(PhaseX - 1);
    while (PhaseX > 320)
        PhaseX = static_cast<uint16_t>(PhaseX + 320);
    PhaseXY = static_cast<uint16_t>(PhaseXY + 1);
    while (PhaseXY > 320)
        PhaseXY = static_cast<uint16_t>(PhaseXY - 320);
    PhaseY = static_cast<uint16_t>(PhaseY + 1);
    while (PhaseY > 200)
        PhaseY = static_cast<uint16_t>(PhaseY - 200);
    RenderPlasma(PhaseX, PhaseXY, PhaseY, Screen1.Segment);
    ColourBarsStep();
    ColourBarsStep();
    WaitRetrace();
    // Rows 1 to 199 only: row 0 stays as ClearVideo left it.
    MoveBytes({Screen1.Segment, 320}, {pc::kVideoSegment, 320}, 63680);
}

void PlasmaBarsMain() {
    BuildPlasmaCos();
    BuildPlasmaRowStart();
    PhaseY = 0;
    PhaseX = 0;
    PhaseXY = 0;
    ApplyTargetPalette();
    ClearVideo();
    uint32_t counter = 0;
    PlayModule("ZACKING.MOD", DemoSettings.MixRate);
    pc::KitSetVolume(255, 255, 255, 255);
    do {
        PlasmaBarsFrame();
        WaitRetraceUnlessSlow();
        ++counter;
    } while (!ButtonPressed() && counter <= 500);
    pc::KitStop(); // no fade: the last frame stays on screen
}

void RunPlasmaBars() {
    ShowMessage("PLASMA BARS! Seven colour bars go surfing on a wobbly plasma... no pixel was "
                "harmed, only the palette!   ",
                1, 1);
    ShowPartTitle("PlasmaBars");
    InitColourBars();
    ReadDacToTarget(200);
    for (int i = 200; i <= 255; ++i)
        SetTargetEntry(static_cast<uint8_t>(i), 0, 0, 0);
    PlasmaBarsMain();
}

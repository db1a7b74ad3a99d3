// Plasma bars: a plasma whose pixels light up only where the colour bars pass through their
// values, every row pushed sideways by a sine wave.
#pragma once

#include <cstdint>

extern int8_t PlasmaCos[962];        // nearest integer to 80 cos(2 pi i / 320)
extern uint8_t PlasmaWave[401];      // nearest integer to 50 sin(6.28 k / 200) + 50
extern uint16_t PlasmaRowStart[401]; // (320 k + PlasmaWave[k]) mod 65536
extern uint16_t PhaseX;              // 0..319, falls by 1 a frame
extern uint16_t PhaseXY;             // 1..320, rises by 1 a frame
extern uint16_t PhaseY;              // 1..200, rises by 1 a frame

// The part after its title, with the bars' palette in TargetPalette: the tables, the phases
// at 0, ZACKING.MOD at full volume, then PlasmaBarsFrame and a WaitRetraceUnlessSlow for 501
// frames or until a press.
void PlasmaBarsMain();
// Fill PlasmaCos, and PlasmaWave with PlasmaRowStart, as their declarations above say.
void BuildPlasmaCos();
void BuildPlasmaRowStart();
// The phases one step on (wrapping at their ranges), the plasma rendered into Screen1, the
// colour bars two steps on, then after a WaitRetrace Screen1's rows 1..199 to the screen.
void PlasmaBarsFrame();
// Writes the plasma into the page at `segment` two pixels at a time, as 16-bit words.
void RenderPlasma(uint16_t phaseX, uint16_t phaseXY, uint16_t phaseY, uint16_t segment);

// The title sequence: the makers' logo unfolds from the middle line with two voices, then the
// title picture fades in with two more and stays until a click or 501 retraces.
#pragma once

// Needs Screen1 and Screen2 allocated (both are overwritten); sets mode 13h. AmbCld.TAC, the
// logo, unfolds in 200 retraces (FAST) or appears after one (SLOW); TAC2.VOC plays for 150
// retraces and PRESENTS.VOC for 100; Title.TAC fades in (64 steps, no wait), ORVELAN.VOC plays
// for 100 retraces and FANFARE.VOC for 501 or until a press; then the picture fades out.
void ShowTitleSequence();

// The raytracing slide show: seven pictures, each faded in fast, held, and faded out fast.
#pragma once

// Shows the picture already in video memory with its palette in TargetPalette: 64 fade-in
// steps with no wait, a hold of 50001 button polls or up to a press, 64 fade-out steps.
void ShowSlide();

// The part title screens: a title picture fades in with a bang, stays for 30001 button polls
// or until a click, and fades out.
#pragma once

#include <string_view>

// In mode 13h: the title picture of `key` ("FunPart", "FirePlasma", "PlasmaBars", "Marble",
// "Tekno", "SlideShowKip", "CREDITS", "Balls3D", "HELP!", "ShadeLines", "TheBOBS",
// "Main Menu", "Joke", "Magma"; matched exactly, case included) fades in in 64 steps under
// BANG.VOC, holds for 30001 ButtonPressed polls or until one is true, the voice stops, and it
// fades out in 64 steps to a cleared screen. An unknown key shows a black screen for as long.
// "Magma" shows its picture with red and blue swapped.
void ShowPartTitle(std::string_view key);

// The effect parts, each a parameterless procedure the main menu calls.
#pragma once

void RunBobs();
void RunTekno();
void RunPlasmaBars();
void RunFunPart();
void RunFirePlasma();
void RunJoke();
void RunLogoBarsSlow();
void RunLogoBarsFast();
void RunSlideShow();
void RunMarblePlasma();
void RunBallsDance();
void RunHelpScroll();
void RunCredits();
void RunShadeLines();
void RunMagma();

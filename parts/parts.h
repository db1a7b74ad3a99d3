// The effect parts, each a parameterless procedure the main menu calls. Each shows its
// announcement (the message scroller) and its title picture first, unless said otherwise, and
// ends after its own length or at a press; the menu allocates the pages a part says it needs
// and sets the part's Watched slot when it returns.
#pragma once

// Sixteen trails of the bobs, each over a palette, a sprite cell and a path, to LEMMING.MOD
// with DEMO3.VOC replayed; a press ends the running trail only. Needs Screen1.
void RunBobs();
// Seven pictures brought to life by colour cycling, to DEATH.MOD: the water with its red and
// blue tints, then the scenes.
void RunTekno();
// The plasma bars to ZACKING.MOD, 501 frames of two retraces or until a press; the music stops
// without a fade. Needs Screen1.
void RunPlasmaBars();
// The lemming cartoon to TAC2.MOD: the announcement, the part's title, then FunPartMain
// (fun_part.h) on a black palette. Needs Screen1 and Screen2.
void RunFunPart();
// The fire plasma to C-THEME.MOD: 255 unpaced frames in the dark, 64 fading in, then up to
// 5001 more or until a press; the music stops without a fade. Needs Screen1.
void RunFirePlasma();
// A picture of which only colours 252 to 254 light up, for 192 retraces, under APPLAUS.VOC.
void RunJoke();
// The logo with colour bars for SLOW mode: the bars and the cycling without the ripple, under
// RAISE.VOC; no announcement, no title.
void RunLogoBarsSlow();
// The logo with colour bars for FAST mode: the rippling logo, then the bars fade, the logo
// rises to white and fades; no announcement, no title. Needs Screen1.
void RunLogoBarsFast();
// Seven raytraced pictures, each faded in, held and faded out (slide_show.h).
void RunSlideShow();
// The marble picture cycling palette entries 1 to 254 every third retrace for 501 steps or
// until a press, to OVERJAZZ.MOD, faded in and out with it.
void RunMarblePlasma();
// Forty balls on one path, chain and scatter variants, to BEUZ2.MOD; the last variant fades
// out with the music. Needs Screen1 and Screen2.
void RunBallsDance();
// The help text line by line, FAST on Screen1 with the ripple (Watched slot 14), SLOW on the
// screen itself (slot 15), until the left mouse button; only its title first. Needs Screen1.
void RunHelpScroll();
// The credits in mode 0Dh, page by page to VALTEL2.MOD until a press or the text's end; the
// music fades over 256 retraces. Only its title first.
void RunCredits();
// Three shade lines sweeping the screen on the red palette for 5001 steps of two retraces or
// until a press, to OVERJAZZ.MOD at full volume; the last trails stay on the screen.
void RunShadeLines();
// The magma animation: the title picture first, then the announcement; ten frames read in
// turn, 22 passes in all or until a press. A missing frame file shows the list of the files
// instead.
void RunMagma();

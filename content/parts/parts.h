// The effect parts' generators, one per group of files; GeneratePartsContent calls them all.
#pragma once

#include "content/common/content.h"

namespace content::parts {

void GenerateBobs(const Context& ctx);         // SPRTBNK2.TAC, Red2/GREEN2/BLUE2.PAL, EX-*.MOS
void GenerateTekno(const Context& ctx);        // WATER2.TAC, TEKNO00..05.TAC, TEKNOFUN.PAL
void GenerateLemmings(const Context& ctx);     // LEMBACK2.TAC, LEMMINGS.PAL, the 39 sprite files
void GenerateFireJokeLogo(const Context& ctx); // Plasma.Pal, DOVIVEDA.TAC, HEREWER3.TAC
void GenerateMarble(const Context& ctx);       // MARBRE4.TAC
void GenerateBalls(const Context& ctx);        // BALL0002.TAC
void GenerateShadeLines(const Context& ctx);   // E1..G2.MOS, RedLight.Pal
void GenerateCreditsFont(const Context& ctx);  // SCR.TAC

} // namespace content::parts

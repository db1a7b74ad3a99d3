// The two banner lines printed at start-up and at the top of the help screen.
#pragma once

inline constexpr const char* kBannerLine1 = "ORVELANDE v1.0 - Harbour of mirage - a VGA megademo";
inline constexpr const char* kBannerLine2 = "Coded, drawn and tracked by TAC in 1993. Spread it!";

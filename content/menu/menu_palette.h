// The palette shared by the menu landscape (CIRC1, CIRC2) and the UFO sheet (MAINSPR2): where
// each ramp lives. The menu rotates 33-47 (twice a frame), 137-144, 209-223 and 240-248.
#pragma once

namespace content::menu::pal {

inline constexpr int kSky = 1, kSkyN = 24;     // zenith to horizon
inline constexpr int kCloud = 25, kCloudN = 4; // dark to lit edge
inline constexpr int kStar = 29, kStarN = 4;   // dim to bright
inline constexpr int kNeon = 33, kNeonN = 15;  // cycled: chasing neon lights
inline constexpr int kFarHill = 48, kFarHillN = 16;
inline constexpr int kLand = 64, kLandN = 16;   // rocks and grass, dark to lit
inline constexpr int kStone = 80, kStoneN = 24; // walls and quay
inline constexpr int kRoof = 104, kRoofN = 12;  // terracotta
inline constexpr int kWood = 116, kWoodN = 12;
inline constexpr int kIron = 128, kIronN = 9;
inline constexpr int kGlint = 137, kGlintN = 8; // cycled: glints on the water
inline constexpr int kSea = 145, kSeaN = 24;    // deep to reflecting
inline constexpr int kBoard = 169, kBoardEdge = 170, kCream = 171, kGold = 172, kRed = 173,
                     kDarkRed = 174, kGreen = 175, kWhite = 176;
inline constexpr int kSphere = 177, kSphereN = 8; // the slide show's little sphere
inline constexpr int kChrome = 185, kChromeN = 16;
inline constexpr int kGlass = 201, kGlassN = 8;
inline constexpr int kWarm = 209, kWarmN = 15; // cycled: windows, colour bars, flames
inline constexpr int kOutline = 224, kHair = 225, kBody = 228, kSkin = 231; // 3 shades each
inline constexpr int kLightRed = 234, kLightYellow = 235, kLightGreen = 236, kUnderGlow = 237,
                     kFrame = 238, kMoon = 239;
inline constexpr int kBeacon = 240, kBeaconN = 9; // cycled: lighthouse beam, tekno sign
inline constexpr int kLamp = 249, kTowerRed = 250, kTowerWhite = 251, kStreetLamp = 252,
                     kShadow = 253;
inline constexpr int kTransparent = 255;

} // namespace content::menu::pal

// The lemmings, drawn by hand as character maps. Legend:
//   .  transparent      G g  hair, light and dark green   B b  body, blue and dark blue
//   S s  skin, light and shade   W  white   Y O R D  yellow, orange, red, dark red (fire)
//   K M L  dark, mid and light metal   C  brass
// The small lemming is 5 wide and 12 tall: hair, face with the nose to the front, a blue
// body with one swinging arm, and legs. The walk cycle alternates wide, passing and closed
// strides against the arm's swing, one pixel of travel per frame.
#include "content/parts/lemming_art.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "content/parts/parts_util.h"

namespace content::parts {

namespace {

CharMap Stack(std::initializer_list<CharMap> parts) {
    CharMap out;
    for (const CharMap& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

CharMap Mirror(CharMap m) {
    for (std::string& row : m)
        std::reverse(row.begin(), row.end());
    return m;
}

// Widens every row to `width` with transparent columns on the right.
CharMap PadRight(CharMap m, int width) {
    for (std::string& row : m)
        row.resize(static_cast<size_t>(width), '.');
    return m;
}

CharMap DropFirstColumn(CharMap m) {
    for (std::string& row : m)
        row.erase(0, 1);
    return m;
}

// Paints the non-transparent pixels of `top` over `m` at (x, y).
CharMap Overlay(CharMap m, const CharMap& top, int x, int y) {
    for (size_t r = 0; r < top.size(); ++r)
        for (size_t c = 0; c < top[r].size(); ++c)
            if (top[r][c] != '.')
                m[y + r][x + c] = top[r][c];
    return m;
}

// Small lemming, facing right.
const CharMap kHead = {".GGG.", "GGGGg", "GGSS.", "GSSSS", "..SS."};
const CharMap kArmBack = {".BBB.", "BBBB.", "SBB..", ".BBB."};
const CharMap kArmDown = {".BBB.", ".BBB.", ".BSB.", ".BBB."};
const CharMap kArmFront = {".BBB.", ".BBBB", ".BBBS", ".BBB."};
const CharMap kLegsWide = {".BBB.", ".b.B.", "b...B"};
const CharMap kLegsPassA = {".BB..", ".bB..", ".b.B."};
const CharMap kLegsClosed = {".BB..", ".bB..", ".bB.."};
const CharMap kLegsPassB = {".BB..", ".Bb..", "..Bb."};

std::vector<CharMap> WalkRight() {
    return {
        Stack({kHead, kArmBack, kLegsWide}),   Stack({kHead, kArmBack, kLegsPassA}),
        Stack({kHead, kArmDown, kLegsClosed}), Stack({kHead, kArmFront, kLegsPassB}),
        Stack({kHead, kArmFront, kLegsWide}),  Stack({kHead, kArmFront, kLegsPassA}),
        Stack({kHead, kArmDown, kLegsClosed}), Stack({kHead, kArmBack, kLegsPassB}),
    };
}

// Facing left: the mirrored walk; frames 4 to 8 are 7 wide, the extra columns behind the
// lemming take the long back stride and the arm swung back.
std::vector<CharMap> WalkLeft() {
    std::vector<CharMap> frames;
    const auto right = WalkRight();
    for (size_t i = 0; i < right.size(); ++i) {
        CharMap m = Mirror(right[i]);
        if (i >= 3)
            m = PadRight(m, 7);
        frames.push_back(m);
    }
    // Frame 5: the back leg reaches one column further behind.
    frames[4] = Overlay(frames[4], {".BBB...", ".B..b..", "B....b."}, 0, 9);
    // Frame 8: the arm swings back past the body.
    frames[7] = Overlay(frames[7], {".BBB...", ".BBBB..", "..BBBS."}, 0, 5);
    return frames;
}

const CharMap kSliding = {
    ".....GGG..", "....GGGGg.", "....GGSS..", "....GSSSS.", ".....SS...", "....BBBSS.",
    "...BBBB...", "...BBB....", "..BBB.....", "..bB......", ".bB.B.....", "bb...BB...",
};
const CharMap kBackingOff = {
    "S...GGG..W..", "S..GGGGg.W..", ".S.GGSS..W..", ".SGGSSSS.W..", "..BBSS......", "..BBBB...W..",
    "..BBBB......", "...BBB......", "...BBB......", "...bBB......", "..b..B......", ".bb...BB....",
};
const CharMap kFidgetHop = {
    ".S..GG..S.", ".S.GGGG.S.", "..SGGSSS..", "...GSSSS..", "....SS....", "...BBBB...",
    "...BBBB...", "...BBBB...", "...bB.B...", "..bb...B..", ".bb....BB.",
};
const CharMap kFidgetArmsOut = {
    "....GG....", "...GGGGg..", "...GGSS...", "...GSSSS..", "....SS....", ".SBBBBBBS.",
    "...BBBB...", "...BBBB...", "...BBBB...", "...bB.B...", "...b...B..", "..bb...BB.",
};
const CharMap kRun1 = {
    "...GGG.", "..GGGGg", "..GGSS.", "..GSSSS", "...SS..", "..BBBB.",
    ".SBBBBS", "..BBB..", "..BBB..", ".bB.BB.", "b.....B", "b.....B",
};
const CharMap kRun2 = {
    "...GGG.", "..GGGGg", "..GGSS.", "..GSSSS", "...SS..", "..BBB..",
    "..BBBS.", "..SBB..", "..BBB..", "..bBB..", "..b.B..", ".bb.BB.",
};
const CharMap kFall1 = {
    "S........S", ".S.G..G.S.", ".S.GGGG.S.", "..SGGGGS..", "...GSSS...", "...SSSS...",
    "....SS....", "...BBBB...", "...BBBB...", "...BBBB...", "...BBBB...", "...bB.B...",
    "..bb..BB..", "..b....B..", ".bb....BB.", "..........",
};
const CharMap kFall2 = {
    "S..G..G..S", ".S.GGGG.S.", "..SGGGGS..", "...GSSS...", "...SSSS...", "....SS....",
    "...BBBB...", "...BBBB...", "...BBBB...", "...BBBB...", "....bB....", "...bBB....",
    "...b.B....", "...b.B....", "..bb.BB...", "..........",
};
const CharMap kStopped = {
    "S.G.S", "SGGGS", ".GSS.", ".SSSS", ".BBB.", ".BBB.", ".BBB.", ".b.B.", ".b.B.", "b...B",
};
const CharMap kFloater = {
    "...RRRR...", ".RRWRRWRR.", "RWRRWWRRWR", "R...L....R", "....L.....",
    "...SLS....", "...GGGG...", "..GGGSS...", "..GSSSSS..", "...SSB....",
    "...BBBB...", "...BBB....", "...b.B....", "..bb.BB...",
};

// Big lemming, facing right, 16 wide and 20 tall: head, body, legs.
const CharMap kBigHead = {
    ".....GGGG.......", "...GGGGGGGg.....", "..GGGGGGGGGG....", "..GGGGgSSSS.....",
    "..GGGgSSSWKS....", "...GgSSSSSSSS...", "....SSSSSSSS....", ".....SSSSS......",
};
const CharMap kBigArmDown = {
    ".....BBBBBB.....", "....BBBBBBBB....", "....BBBbBBBB....",
    "....BBBbBBBB....", "....BBBSSBBB....", "....BBBBBBBB....",
};
const CharMap kBigArmBack = {
    ".....BBBBBB.....", "...bBBBBBBBB....", "..bbBBBBBBBB....",
    ".SS.BBBBBBBB....", ".SS.BBBBBBBB....", "....BBBBBBBB....",
};
const CharMap kBigArmFront = {
    ".....BBBBBB.....", "....BBBBBBBBb...", "....BBBBBBBBbb..",
    "....BBBBBBBB.SS.", "....BBBBBBBB.SS.", "....BBBBBBBB....",
};
const CharMap kBigLegsClosed = {
    "....BBBBBBBB....", ".....BBBBBB.....", ".....bbB.BBB....",
    ".....bbB.BBB....", ".....bbb.BBB....", "....bbbb.BBBB...",
};
const CharMap kBigLegsWide = {
    "....BBBBBBBB....", "....bbB..BBB....", "...bbB....BBB...",
    "..bbB......BBB..", "..bbb......BBB..", ".bbbb......BBBB.",
};
const CharMap kBigLegsPass = {
    "....BBBBBBBB....", ".....BBBBBB.....", "....bbB..BBB....",
    "....bbB...BBB...", "....bbb...BBB...", "...bbbb...BBBB..",
};

// The bullet of "83-51.BUL": a brass round with speed lines, bursting out of a fireball.
CharMap BulletBurst() {
    constexpr int kW = 83, kH = 51;
    CharMap m(kH, std::string(kW, '.'));
    const double cx = 30, cy = 25;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const double dx = (x - cx) / 1.2;
            const double dy = y - cy;
            const double r = std::hypot(dx, dy);
            const double a = std::atan2(dy, dx);
            const double edge = 19 + 5 * std::cos(9 * a) + 2.5 * std::cos(23 * a + 1);
            if (r < edge) {
                const double t = r / edge;
                m[y][x] = t < 0.3 ? 'W' : t < 0.55 ? 'Y' : t < 0.8 ? 'O' : t < 0.93 ? 'R' : 'D';
            }
        }
    // The bullet: a brass case with a grey ogive nose, flying right out of the blast.
    for (int y = 19; y <= 31; ++y)
        for (int x = 40; x <= 76; ++x) {
            const double v = (y - 25) / 6.5;
            if (x <= 62) {
                if (std::fabs(v) <= 1.0)
                    m[y][x] = v < -0.5 ? 'Y' : v < 0.3 ? 'C' : 'O';
            } else {
                const double nose = (x - 62) / 14.0; // 0 at the case, 1 at the tip
                if (std::fabs(v) <= std::sqrt(std::max(0.0, 1 - nose * nose)))
                    m[y][x] = v < -0.3 ? 'L' : v < 0.4 ? 'M' : 'K';
            }
        }
    for (int y = 19; y <= 31; ++y)
        m[y][44] = 'O'; // the case's groove
    // Speed lines above and below.
    for (const int y : {13, 16, 34, 37})
        for (int x = 44 + (y % 3) * 4; x < 70 + (y % 2) * 6; ++x)
            if ((x + y) % 7 != 0)
                m[y][x] = 'W';
    return m;
}

} // namespace

int LemmingLegend(char c) {
    switch (c) {
    case '.': return 0;
    case 'G': return 1;
    case 'g': return 2;
    case 'B': return 3;
    case 'b': return 4;
    case 'S': return 5;
    case 's': return 6;
    case 'W': return 7;
    case 'Y': return 8;
    case 'O': return 9;
    case 'R': return 10;
    case 'K': return 11;
    case 'L': return 12;
    case 'C': return 13;
    case 'M': return 14;
    case 'D': return 15;
    default: throw std::runtime_error(std::string("lemming map: unknown colour ") + c);
    }
}

std::vector<LemmingSprite> LemmingSprites() {
    const auto a = WalkRight();
    const auto b = WalkLeft();
    const CharMap big1 = Stack({kBigHead, kBigArmBack, kBigLegsWide});
    const CharMap big2 = Stack({kBigHead, kBigArmBack, kBigLegsPass});
    const CharMap big3 = Stack({kBigHead, kBigArmDown, kBigLegsClosed});
    const CharMap big4 = Stack({kBigHead, kBigArmFront, kBigLegsPass});
    const CharMap big5 = Stack({kBigHead, kBigArmFront, kBigLegsWide});
    const CharMap big6 = Stack({kBigHead, kBigArmFront, kBigLegsPass});
    const CharMap big7 = PadRight(Stack({kBigHead, kBigArmDown, kBigLegsClosed}), 17);
    const CharMap big8 = PadRight(Stack({kBigHead, kBigArmBack, kBigLegsPass}), 17);
    // Big blocker: both arms straight out.
    const CharMap blocker = Overlay(PadRight(Stack({kBigHead, kBigArmDown, kBigLegsClosed}), 17),
                                    {"SS..BBBBBBBB..SS.", "SSBBBBBBBBBBBBSS."}, 0, 10);
    // Big lemming waving: a raised hand beside the head.
    const CharMap waving =
        Overlay(Stack({kBigHead, kBigArmDown, kBigLegsClosed}),
                {"SS", "SS", "BB", ".B", ".B", ".B", ".B", ".B", "BB", "B."}, 12, 0);
    return {
        {"5-12.L1", 0, 0, 5, 12, a[0]},
        {"5-12.L2", 6, 0, 5, 12, a[1]},
        {"5-12.L3", 12, 0, 5, 12, a[2]},
        {"5-12.L4", 18, 0, 5, 12, a[3]},
        {"5-12.L5", 24, 0, 5, 12, a[4]},
        {"5-12.L6", 30, 0, 5, 12, a[5]},
        {"5-12.L7", 36, 0, 5, 12, a[6]},
        {"5-12.L8", 42, 0, 5, 12, a[7]},
        {"10-12.L9", 48, 0, 10, 12, kSliding},
        {"5-12.L10", 58, 0, 5, 12, b[0]},
        {"5-12.L11", 64, 0, 5, 12, b[1]},
        {"5-12.L12", 70, 0, 5, 12, b[2]},
        {"7-12.L13", 76, 0, 7, 12, b[3]},
        {"7-12.L14", 84, 0, 7, 12, b[4]},
        {"7-12.L15", 92, 0, 7, 12, b[5]},
        {"7-12.L16", 100, 0, 7, 12, b[6]},
        {"7-12.L17", 108, 0, 7, 12, b[7]},
        {"12-12.L18", 116, 0, 12, 12, kBackingOff},
        {"15-20.L19", 130, 0, 15, 20, DropFirstColumn(Mirror(big1))},
        {"15-20.L20", 146, 0, 15, 20, DropFirstColumn(Mirror(big2))},
        {"17-20.L21", 162, 0, 17, 20, blocker},
        {"10-11.L22", 180, 0, 10, 11, kFidgetHop},
        {"10-12.L23", 192, 0, 10, 12, kFidgetArmsOut},
        {"7-12.RN1", 204, 0, 7, 12, kRun1},
        {"7-12.RN2", 212, 0, 7, 12, kRun2},
        {"83-51.BUL", 220, 0, 83, 51, BulletBurst()},
        {"10-14.L24", 304, 0, 10, 14, kFloater},
        {"10-16.L25", 0, 14, 10, 16, kFall2},
        {"10-16.L26", 12, 14, 10, 16, kFall1},
        {"5-10-2.STP", 24, 14, 5, 10, kStopped},
        {"16-20.L28", 30, 14, 16, 20, big1},
        {"16-20.L29", 50, 14, 16, 20, big2},
        {"16-20.L30", 70, 14, 16, 20, big3},
        {"16-20.L31", 90, 14, 16, 20, big4},
        {"16-20.L32", 110, 14, 16, 20, big5},
        {"16-20.L33", 130, 16, 16, 20, big6},
        {"17-20.L34", 150, 14, 17, 20, big7},
        {"17-20.L35", 170, 14, 17, 20, big8},
        {"16-20.L36", 190, 17, 16, 20, waving},
    };
}

} // namespace content::parts

// The pickups' pixel art: one 16 x 16 drawing for each of the 31 kinds, written out as text
// so that each reads as the picture it is. The drawings are most of this file's length; the code
// that turns them into voxel meshes and icons is at the end.

#include "content/PickupArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "content/VoxelMesher.h"
#include "platform/Log.h"

namespace content {

namespace {

constexpr int kN = kPickupIconSize;
using Grid = std::array<std::string_view, kN>;

// One drawing per kind, the source of both its model and its icon. Rows run top to bottom,
// one letter per pixel ('.' is empty; see Palette). The model extrudes the drawing into boxes:
// each pixel gets a half-depth of its distance to the outline, up to `depthCap` pixels, so round
// things bulge and thin handles stay thin; letters in `raised` stand one pixel prouder.
struct Drawing {
    std::string_view tag;
    float across;            // world size of the drawing's 16-pixel side
    int depthCap;            // largest half-depth, in pixels
    std::string_view raised; // letters drawn in relief
    Grid rows;
};

std::optional<engine::Rgba8> Palette(char c) {
    using C = engine::Rgba8;
    switch (c) {
    case 'k':
        return C(30, 28, 34, 255); // near black
    case 'w':
        return C(250, 250, 250, 255); // white
    case 'x':
        return C(245, 235, 205, 255); // cream
    case 'W':
        return C(205, 205, 212, 255); // light grey
    case 'g':
        return C(150, 150, 158, 255); // grey
    case 'G':
        return C(85, 85, 95, 255); // dark grey
    case 'y':
        return C(255, 205, 40, 255); // gold
    case 'Y':
        return C(200, 135, 20, 255); // dark gold
    case 'l':
        return C(255, 245, 165, 255); // pale gold
    case 'o':
        return C(245, 135, 30, 255); // orange
    case 'r':
        return C(225, 45, 45, 255); // red
    case 'R':
        return C(135, 20, 30, 255); // dark red
    case 'h':
        return C(255, 135, 135, 255); // light red
    case 'p':
        return C(250, 155, 175, 255); // pink
    case 'P':
        return C(210, 95, 125, 255); // dark pink
    case 'n':
        return C(215, 165, 100, 255); // tan
    case 'b':
        return C(150, 90, 45, 255); // brown
    case 'B':
        return C(95, 55, 25, 255); // dark brown
    case 'e':
        return C(70, 185, 70, 255); // green
    case 'E':
        return C(30, 115, 50, 255); // dark green
    case 'm':
        return C(165, 235, 150, 255); // light green
    case 'c':
        return C(135, 205, 255, 255); // light blue
    case 'u':
        return C(55, 110, 225, 255); // blue
    case 'U':
        return C(30, 55, 140, 255); // dark blue
    case 's':
        return C(195, 205, 220, 255); // steel
    case 'S':
        return C(115, 125, 145, 255); // dark steel
    case 'q':
        return C(235, 40, 200, 255); // magenta: only the fallback uses it
    default:
        return std::nullopt;
    }
}

// Drawn round the silhouette of every icon so it reads on light and dark backgrounds alike.
constexpr engine::Rgba8 kOutline(24, 20, 32, 255);

// clang-format off
constexpr Drawing kDrawings[] = {
    {"Coin", 0.5f, 1, "Y", {
        "................",
        ".....YYYYYY.....",
        "...YYyyyyyyYY...",
        "..YyyyyyyyyyyY..",
        "..YyylyYYyyyyY..",
        ".YyylyyYYyyyyyY.",
        ".YyyyyYYYYyyyyY.",
        ".YyyyyyYYyyyyyY.",
        ".YyyyyyYYyyyyyY.",
        ".YyyyyyYYyyyyyY.",
        ".YyyyyYYYYyyyyY.",
        "..YyyyyyyyyyyY..",
        "..YyyyyyyyyyyY..",
        "...YYyyyyyyYY...",
        ".....YYYYYY.....",
        "................"}},
    {"Magnet", 0.6f, 2, "W", {
        "................",
        "................",
        "..WWWW....WWWW..",
        "..sssS....sssS..",
        "..prrR....prrR..",
        "..prrR....prrR..",
        "..prrR....prrR..",
        "..prrR....prrR..",
        "..prrrR..prrrR..",
        "..prrrrrrrrrrR..",
        "...prrrrrrrrR...",
        "....RRRRRRRR....",
        "................",
        "................",
        "................",
        "................"}},
    {"Fly", 0.6f, 2, "u", {
        "................",
        "....ss....ss....",
        "...swsS..swsS...",
        "...swsSuuswsS...",
        "...swsSuuswsS...",
        "...swsSuuswsS...",
        "...swsSuuswsS...",
        "...swsSuuswsS...",
        "...swsS..swsS...",
        "...SSSS..SSSS...",
        "....GG....GG....",
        "...oyyo..oyyo...",
        "...oyyo..oyyo...",
        "....oo....oo....",
        "................",
        "................"}},
    {"Plane", 0.6f, 2, "c", {
        "................",
        ".......rr.......",
        "......uccu......",
        "......uuuu......",
        ".......uu.......",
        ".wwwwwwuuwwwwww.",
        "uuuuuuuuuuuuuuuu",
        ".UUUUUuuuuUUUUU.",
        ".......uu.......",
        ".......uu.......",
        ".......uu.......",
        "......uuuu......",
        "....wwuuuuww....",
        "....UUUuuUUU....",
        "................",
        "................"}},
    {"Bots", 0.6f, 2, "w", {
        "................",
        "..ww............",
        ".wwwwEEEEEE.....",
        "..wwweemmeE.....",
        "...wweeeeeE.....",
        ".....eeeeeE.....",
        ".....eeeeeE.....",
        ".....eeeeeeE....",
        ".....eeeeeeeeE..",
        ".....eeeeeeeeeE.",
        "....eeeeeeeeeeE.",
        "....GGGGGGGGGGG.",
        "....sSsSsSsSsS..",
        ".....GGGGGGGGG..",
        "................",
        "................"}},
    {"Star", 0.6f, 2, "l", {
        "................",
        ".......yo.......",
        "......yyoo......",
        "......ylyo......",
        ".yyyyyylyyyyyyo.",
        "..yyyylyyyyyyo..",
        "...yyyyyyyyyo...",
        "....yyyyyyyo....",
        "....yyyyyyyo....",
        "...yyyyyyyyoo...",
        "...yyyyooyyyo...",
        "..yyyyo..oyyyo..",
        "..yyo......oyo..",
        ".yo..........oo.",
        "................",
        "................"}},
    {"Potato", 0.6f, 3, "e", {
        "................",
        "................",
        "..........e.....",
        ".........eE.....",
        ".....nnnnnn.....",
        "...nnxnnnnnnb...",
        "..nnxnnnbnnnnb..",
        "..nnnnnnnnnnnb..",
        ".nnnbnnnnnnbnnb.",
        ".nnnnnnnnnnnnnb.",
        ".nnnnnnbnnnnnbb.",
        "..nnnnnnnnnnbb..",
        "...bnnnnnnbbb...",
        ".....bbbbbb.....",
        "................",
        "................"}},
    {"GoldPack", 0.6f, 3, "yY", {
        "................",
        "......y.yy......",
        ".....yylyyy.....",
        "......BBBB......",
        ".......bb.......",
        "......nnnn......",
        "....nnnnnnnb....",
        "...nnnnnnnnnb...",
        "..nnnnYYYnnnnb..",
        "..nnnYnnnnnnnb..",
        "..nnnnYYYnnnnb..",
        "..nnnnnnnnYnnb..",
        "..nnnnYYYnnnnb..",
        "...nnnnnnnnnb...",
        "....bbbbbbbb....",
        "................"}},
    {"Sword", 0.6f, 1, "Y", {
        "...............W",
        "..............Ws",
        ".............WsS",
        "............WsS.",
        "...........WsS..",
        "..........WsS...",
        ".........WsS....",
        "........WsS.....",
        "...YY..WsS......",
        "....YYWsS.......",
        ".....YYS........",
        "...BbbYY........",
        "..BbB..YY.......",
        ".BbB............",
        "yyB.............",
        "yy.............."}},
    {"Pig", 0.6f, 3, "Pk", {
        "................",
        "................",
        "..PP........PP..",
        "..PpPppppppPpP..",
        "...pppppppppp...",
        "..pppppppppppp..",
        "..ppkppppppkpp..",
        ".pppppppppppppp.",
        ".ppppPPPPPPpppp.",
        ".ppppPkPPkPpppp.",
        ".ppppPPPPPPpppp.",
        "..pppppppppppp..",
        "...pppppppppp...",
        ".....pppppp.....",
        "................",
        "................"}},
    {"Book", 0.6f, 2, "yR", {
        "................",
        "...RRRRRRRRRR...",
        "...RrrrrrrrrRw..",
        "...RrryyyyrrRw..",
        "...RrrrrrrrrRw..",
        "...RrryyyyrrRw..",
        "...RrrrrrrrrRw..",
        "...RrrrrrrrrRw..",
        "...RrrrrrrrrRw..",
        "...RrrryyrrrRw..",
        "...RrrryyrrrRw..",
        "...RrrrrrrrrRw..",
        "...RrrrrrrrrRw..",
        "...RRRRRRRRRRw..",
        "....wwwwwwwwwW..",
        "................"}},
    {"Emerald", 0.6f, 3, "m", {
        "................",
        "....EEEEEEEE....",
        "...EmmmmmmmeE...",
        "..EmEEEEEEEEeE..",
        "..EmEeeeeeeEeE..",
        "..EmEemeeeeEeE..",
        "..EmEeeeeeeEeE..",
        "..EmEeeeeeeEeE..",
        "..EmEeeeeeeEeE..",
        "..EmEeeeeeeEeE..",
        "..EmEEEEEEEEeE..",
        "...EeeeeeeeeE...",
        "....EEEEEEEE....",
        "................",
        "................",
        "................"}},
    {"Korz", 0.6f, 2, "re", {
        "................",
        ".....BBBBBB.....",
        "....B......B....",
        "...B........B...",
        "...B........B...",
        "...B.rr.ee..B...",
        ".BBBBBBBBBBBBBB.",
        ".bnbnbnbnbnbnbb.",
        "..nbnbnbnbnbnb..",
        "..bnbnbnbnbnbn..",
        "..nbnbnbnbnbnb..",
        "...bnbnbnbnbn...",
        "...nbnbnbnbnb...",
        "....BBBBBBBB....",
        "................",
        "................"}},
    {"Arbuz", 0.6f, 3, "k", {
        "................",
        "................",
        "................",
        ".ExrrrrrrrrrrxE.",
        ".ExrrkrrrrkrrxE.",
        "..ExrrrrrrrrxE..",
        "..ExrkrrrrkrxE..",
        "...ExrrrrrrxE...",
        "....ExrrrrxE....",
        ".....EExxEE.....",
        "......EEEE......",
        "................",
        "................",
        "................",
        "................",
        "................"}},
    {"Bomb", 0.6f, 3, "W", {
        "............o...",
        "..........byo...",
        ".........b..o...",
        "........b.......",
        "......gggg......",
        "....GGGGGGGG....",
        "...GGgGGGGGGG...",
        "..GGgWGGGGGGGG..",
        "..GGgGGGGGGGGG..",
        "..GGGGGGGGGGGk..",
        "..GGGGGGGGGGGk..",
        "..GGGGGGGGGGkk..",
        "...GGGGGGGGkk...",
        "....GGGGGkkk....",
        "......kkkk......",
        "................"}},
    {"Bow", 0.6f, 1, "", {
        "......bw........",
        ".....bBw........",
        "....bB.w........",
        "...bB..w........",
        "...bB..w........",
        "..bB...w........",
        ".rbB...w....s...",
        ".nbBnnnnnnnnnsS.",
        ".rbB...w....s...",
        "..bB...w........",
        "...bB..w........",
        "...bB..w........",
        "....bB.w........",
        ".....bBw........",
        "......bw........",
        "................"}},
    {"Butl", 0.6f, 3, "b", {
        "................",
        "......bbbb......",
        "......BBBB......",
        "......wcuu......",
        "......wcuu......",
        ".....wcccuu.....",
        "....wcccccuu....",
        "....wccccccu....",
        "....wxxxxxxu....",
        "....wxrrrrxu....",
        "....wxxxxxxu....",
        "....wccccccu....",
        "....wccccccu....",
        "....uuuuuuuu....",
        "................",
        "................"}},
    {"Cake", 0.6f, 3, "rp", {
        "................",
        ".......o........",
        ".......y........",
        ".......w........",
        "...r...w....r...",
        "..pppppppppppp..",
        "..pPpppPpppPpp..",
        "..nPnnnPnnnnnn..",
        "..nnnnnnnnnnnn..",
        "..rrrrrrrrrrrr..",
        "..nnnnnnnnnnnn..",
        "..nnnnnnnnnnnn..",
        "..bbbbbbbbbbbb..",
        ".WWWWWWWWWWWWWW.",
        "................",
        "................"}},
    {"Cleaver", 0.6f, 1, "bW", {
        "................",
        "................",
        ".SSSSSSSSS......",
        ".sssssss.s......",
        ".sssssssssbbbbb.",
        ".sssssssssbWbWbb",
        ".sssssssssbbbbb.",
        ".sssssssss......",
        ".sssssssss......",
        ".sssssssss......",
        ".WWWWWWWWW......",
        "................",
        "................",
        "................",
        "................",
        "................"}},
    {"Duck", 0.6f, 3, "yo", {
        "................",
        "................",
        "....EEEE........",
        "...EeeeeeE......",
        "...eekeeee......",
        ".yyeeeeeee......",
        ".oyyeeeeee......",
        "....wwww........",
        "...bbbWWWWWW.W..",
        "..bbbWWWWWWWWW..",
        "..bbWWWggggWWW..",
        "..bWWWWWggggWW..",
        "..WWWWWWWWWWWg..",
        "...gWWWWWWWWg...",
        "....gggggggg....",
        "................"}},
    {"Egg", 0.6f, 3, "", {
        "................",
        "................",
        "......xxxx......",
        ".....xxxxxx.....",
        "....xwwxxxxx....",
        "....xwxxxxxx....",
        "...xxwxxxxxxx...",
        "...xxxxxxxxxx...",
        "...xxxxxxxxxx...",
        "...xxxxxxxxxn...",
        "...xxxxxxxxnn...",
        "....xxxxxxnn....",
        ".....xxxxnn.....",
        "......nnnn......",
        "................",
        "................"}},
    {"Firewood", 0.6f, 2, "B", {
        "......bbbb......",
        ".....bnnnnb.....",
        "....bnnBBnnb....",
        "....bnBnnBnb....",
        "....bnBnnBnb....",
        "....bnnBBnnb....",
        ".....bnnnnb.....",
        "..bbbbbbbbbbbb..",
        ".bnnnnb..bnnnnb.",
        "bnnBBnnbbnnBBnnb",
        "bnBnnBnbbnBnnBnb",
        "bnBnnBnbbnBnnBnb",
        "bnnBBnnbbnnBBnnb",
        ".bnnnnb..bnnnnb.",
        "..bbbb....bbbb..",
        "................"}},
    {"Key", 0.6f, 1, "Y", {
        "................",
        "................",
        "................",
        "................",
        "..YYYY..........",
        ".YlyyyY.........",
        "Yy..yyyyyyyyyyyY",
        "Yy..yyYYYYYYYYYY",
        ".YyyyY....YY.YY.",
        "..YYY.....YY.Y..",
        "................",
        "................",
        "................",
        "................",
        "................",
        "................"}},
    {"Kirpa", 0.6f, 1, "W", {
        "................",
        "....SSSSSSSS....",
        "..SSsssbbsssSS..",
        ".Ss....bb....sS.",
        ".s.....bb.....s.",
        ".......bb.......",
        ".......bB.......",
        ".......bB.......",
        ".......bB.......",
        ".......bB.......",
        ".......bB.......",
        ".......bB.......",
        ".......bB.......",
        ".......bB.......",
        ".......BB.......",
        "................"}},
    {"Mallet", 0.6f, 3, "S", {
        "................",
        "................",
        "..bSnnnnnnnnSb..",
        ".bnSnnnnnnnnSnb.",
        ".bnSnnnnnnnnSnb.",
        ".bnSnnnnnnnnSnb.",
        ".bnSnnnnnnnnSnb.",
        "..bSbbbbbbbbSb..",
        ".......bb.......",
        ".......bb.......",
        ".......bb.......",
        ".......bb.......",
        ".......bb.......",
        ".......bb.......",
        ".......BB.......",
        "................"}},
    {"Meat", 0.6f, 3, "p", {
        "................",
        "...RRRR.........",
        "..RrrrrR........",
        ".RrpprrrR.......",
        ".RrprrrrrR......",
        ".RrrrrrrrR......",
        ".RrrrrrrrrR.....",
        "..RrrrrrrrR.....",
        "...RrrrrrR......",
        "....RRRRRw......",
        ".........ww.....",
        "..........ww....",
        "..........wwwW..",
        "............wW..",
        "................",
        "................"}},
    {"Motyka", 0.6f, 1, "S", {
        "................",
        "....SSSSSbb.....",
        "...sssssSbb.....",
        "..sssssS.bb.....",
        "..ssss...bb.....",
        ".........bb.....",
        ".........bb.....",
        ".........bB.....",
        ".........bB.....",
        ".........bB.....",
        ".........bB.....",
        ".........bB.....",
        ".........bB.....",
        ".........bB.....",
        ".........BB.....",
        "................"}},
    {"Rub1", 0.6f, 3, "w", {
        "................",
        "................",
        "......RRRR......",
        "....RRhhrrRR....",
        "...RhhwrrrrrR...",
        "..RhhrrrrrrrrR..",
        "..RhrrrrrrrrrR..",
        "..RRRRRRRRRRRR..",
        "...RrrrrrrrrR...",
        "....RrrrrrrR....",
        ".....RrrrrR.....",
        "......RrrR......",
        ".......RR.......",
        "................",
        "................",
        "................"}},
    {"Rub2", 0.6f, 3, "w", {
        "................",
        "................",
        "................",
        "...RRR....RRR...",
        "..RhhrR..RrrrR..",
        ".RhwhrrRRrrrrrR.",
        ".RhhrrrrrrrrrrR.",
        ".RhrrrrrrrrrrrR.",
        "..RrrrrrrrrrrR..",
        "...RrrrrrrrrR...",
        "....RrrrrrrR....",
        ".....RrrrrR.....",
        "......RrrR......",
        ".......RR.......",
        "................",
        "................"}},
    {"Rub3", 0.6f, 2, "Rrhw", {
        "................",
        "......RhrR......",
        ".....RhwrrR.....",
        ".....RrrrrR.....",
        "......RrrR......",
        ".....YyYYyY.....",
        "...Yyy....yyY...",
        "..Yyy......yyY..",
        "..Yy........yY..",
        "..Yy........yY..",
        "..Yy........yY..",
        "..Yyy......yyY..",
        "...Yyy....yyY...",
        "....YYyyyyYY....",
        "......YYYY......",
        "................"}},
    {"Shovel", 0.6f, 1, "W", {
        "......BBBB......",
        "......B..B......",
        "......BbbB......",
        ".......bb.......",
        ".......bb.......",
        ".......bb.......",
        ".......bb.......",
        ".......bb.......",
        ".....SSSSSS.....",
        "....SsssssWS....",
        "....SsssssWS....",
        "....SsssssWS....",
        "....SsssssWS....",
        ".....SsssWS.....",
        "......SSSS......",
        "................"}},
};

// For a tag with no drawing: plainly a placeholder, never mistaken for a real kind.
constexpr Drawing kFallback = {"?", 0.6f, 2, "q", {
    "gggggggggggggggg",
    "gWWWWWWWWWWWWWWg",
    "gWWWWqqqqqWWWWWg",
    "gWWWqqWWWqqWWWWg",
    "gWWWqqWWWqqWWWWg",
    "gWWWWWWWWqqWWWWg",
    "gWWWWWWWqqWWWWWg",
    "gWWWWWWqqWWWWWWg",
    "gWWWWWWqqWWWWWWg",
    "gWWWWWWWWWWWWWWg",
    "gWWWWWWqqWWWWWWg",
    "gWWWWWWqqWWWWWWg",
    "gWWWWWWWWWWWWWWg",
    "gWWWWWWWWWWWWWWg",
    "gWWWWWWWWWWWWWWg",
    "gggggggggggggggg"}};
// clang-format on

struct Art {
    std::shared_ptr<const engine::Mesh> mesh;
    std::shared_ptr<const engine::Texture> icon;
};

void Validate(const Drawing& d) {
    for (std::string_view row : d.rows) {
        if (row.size() != static_cast<std::size_t>(kN))
            throw std::logic_error("pickup drawing \"" + std::string(d.tag) +
                                   "\" has a row of the wrong width");
        for (char c : row) {
            if (c != '.' && !Palette(c))
                throw std::logic_error("pickup drawing \"" + std::string(d.tag) +
                                       "\" uses an unknown colour '" + std::string(1, c) + "'");
        }
    }
}

bool Filled(const Drawing& d, int col, int row) {
    return col >= 0 && row >= 0 && col < kN && row < kN &&
           d.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] != '.';
}

char At(const Drawing& d, int col, int row) {
    return d.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

glm::vec4 ToColour(engine::Rgba8 c) {
    return glm::vec4(c.r, c.g, c.b, c.a) / 255.0f;
}

std::shared_ptr<const engine::Mesh> BuildMesh(const Drawing& d) {
    // Half-depth per pixel: the chessboard distance to the nearest empty pixel (outside counts
    // as empty), capped, plus one for relief letters.
    std::array<std::array<int, kN>, kN> half{};
    int minCol = kN, maxCol = -1, minRow = kN, maxRow = -1;
    for (int r = 0; r < kN; ++r) {
        for (int c = 0; c < kN; ++c) {
            if (!Filled(d, c, r)) continue;
            minCol = std::min(minCol, c);
            maxCol = std::max(maxCol, c);
            minRow = std::min(minRow, r);
            maxRow = std::max(maxRow, r);
            int dist = kN;
            for (int r2 = -1; r2 <= kN; ++r2) {
                for (int c2 = -1; c2 <= kN; ++c2) {
                    if (!Filled(d, c2, r2))
                        dist = std::min(dist, std::max(std::abs(c2 - c), std::abs(r2 - r)));
                }
            }
            const bool relief = d.raised.find(At(d, c, r)) != std::string_view::npos;
            half[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
                std::min(dist, d.depthCap) + (relief ? 1 : 0);
        }
    }
    if (maxCol < 0) return std::make_shared<engine::Mesh>();

    // Centre the drawn part on the origin; rows grow downwards, y upwards.
    const float v = d.across / static_cast<float>(kN);
    const float cx = static_cast<float>(minCol + maxCol + 1) * 0.5f;
    const float cy = static_cast<float>(minRow + maxRow + 1) * 0.5f;

    // Greedy merge: grow each box right, then down, over pixels of the same colour and depth,
    // so a model stays a few dozen boxes. The mesher keeps only their outside.
    VoxelMesher voxels;
    std::array<std::array<bool, kN>, kN> used{};
    auto same = [&](int c, int r, char colour, int h) {
        return Filled(d, c, r) && !used[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] &&
               At(d, c, r) == colour && half[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] == h;
    };
    for (int r = 0; r < kN; ++r) {
        for (int c = 0; c < kN; ++c) {
            if (!Filled(d, c, r) || used[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]) continue;
            const char colour = At(d, c, r);
            const int h = half[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            int c1 = c;
            while (c1 + 1 < kN && same(c1 + 1, r, colour, h))
                ++c1;
            int r1 = r;
            for (;;) {
                if (r1 + 1 >= kN) break;
                bool whole = true;
                for (int k = c; k <= c1 && whole; ++k)
                    whole = same(k, r1 + 1, colour, h);
                if (!whole) break;
                ++r1;
            }
            for (int rr = r; rr <= r1; ++rr)
                for (int cc = c; cc <= c1; ++cc)
                    used[static_cast<std::size_t>(rr)][static_cast<std::size_t>(cc)] = true;
            const float depth = static_cast<float>(h) * v;
            voxels.AddBox({(static_cast<float>(c) - cx) * v, (cy - static_cast<float>(r1 + 1)) * v, -depth},
                          {(static_cast<float>(c1 + 1) - cx) * v, (cy - static_cast<float>(r)) * v, depth},
                          ToColour(*Palette(colour)));
        }
    }
    return std::make_shared<engine::Mesh>(voxels.Build());
}

std::shared_ptr<const engine::Texture> BuildIcon(const Drawing& d) {
    auto tex = std::make_shared<engine::Texture>("PickupIcon:" + std::string(d.tag), kN, kN);
    for (int r = 0; r < kN; ++r) {
        const int y = kN - 1 - r; // texture rows count from the bottom
        for (int c = 0; c < kN; ++c) {
            if (Filled(d, c, r)) {
                tex->SetPixel(c, y, *Palette(At(d, c, r)));
            } else if (Filled(d, c - 1, r) || Filled(d, c + 1, r) || Filled(d, c, r - 1) ||
                       Filled(d, c, r + 1)) {
                tex->SetPixel(c, y, kOutline);
            }
        }
    }
    return tex;
}

Art Build(const Drawing& d) {
    Validate(d);
    return {BuildMesh(d), BuildIcon(d)};
}

// Every kind's art, built together on first use; read-only afterwards.
const std::map<std::string_view, Art, std::less<>>& AllArt() {
    static const auto art = [] {
        std::map<std::string_view, Art, std::less<>> out;
        for (const Drawing& d : kDrawings)
            out.emplace(d.tag, Build(d));
        return out;
    }();
    return art;
}

const Art& FallbackArt() {
    static const Art art = Build(kFallback);
    return art;
}

const Art& Find(std::string_view tag) {
    const auto& all = AllArt();
    if (auto it = all.find(tag); it != all.end()) return it->second;
    // A misspelt tag would otherwise show the placeholder without a word.
    static std::mutex mutex;
    static std::set<std::string, std::less<>> reported;
    {
        std::lock_guard lock(mutex);
        if (reported.find(tag) == reported.end()) {
            reported.emplace(tag);
            engine::Log::Error("no pickup art for tag \"" + std::string(tag) + "\"; drawing the placeholder");
        }
    }
    return FallbackArt();
}

std::shared_ptr<const engine::Texture> BuildRing(std::string_view tag, engine::Rgba8 colour) {
    auto tex =
        std::make_shared<engine::Texture>("TimerRing:" + std::string(tag), kTimerRingSize, kTimerRingSize);
    const float centre = static_cast<float>(kTimerRingSize) * 0.5f;
    // The entry's picture covers 110 of the timer's 140 pixels: the ring lies outside it.
    const float outer = centre;
    const float inner = centre * 110.0f / 140.0f;
    const engine::Rgba8 edge(colour.r / 2, colour.g / 2, colour.b / 2, 255);
    for (int y = 0; y < kTimerRingSize; ++y) {
        for (int x = 0; x < kTimerRingSize; ++x) {
            const float dist =
                std::hypot(static_cast<float>(x) + 0.5f - centre, static_cast<float>(y) + 0.5f - centre);
            if (dist >= inner && dist < outer) tex->SetPixel(x, y, dist >= outer - 1.0f ? edge : colour);
        }
    }
    return tex;
}

} // namespace

const std::vector<std::string_view>& KnownPickupTags() {
    static const std::vector<std::string_view> tags = [] {
        std::vector<std::string_view> out;
        for (const Drawing& d : kDrawings)
            out.push_back(d.tag);
        return out;
    }();
    return tags;
}

bool IsKnownPickupTag(std::string_view tag) {
    return AllArt().find(tag) != AllArt().end();
}

std::shared_ptr<const engine::Mesh> PickupMesh(std::string_view tag) {
    return Find(tag).mesh;
}

std::shared_ptr<const engine::Texture> PickupIcon(std::string_view tag) {
    return Find(tag).icon;
}

std::shared_ptr<const engine::Texture> PowerUpTimerRing(std::string_view tag) {
    using C = engine::Rgba8;
    static const std::map<std::string_view, std::shared_ptr<const engine::Texture>, std::less<>> rings = {
        {"Magnet", BuildRing("Magnet", C(225, 45, 45, 255))},
        {"Fly", BuildRing("Fly", C(245, 135, 30, 255))},
        {"Bots", BuildRing("Bots", C(70, 185, 70, 255))},
        {"Star", BuildRing("Star", C(255, 205, 40, 255))},
    };
    auto it = rings.find(tag);
    return it == rings.end() ? nullptr : it->second;
}

std::shared_ptr<const engine::Texture> PictureForSlot(std::string_view slot) {
    struct Entry {
        std::string_view slot;
        std::string_view tag;
        bool timer;
    };
    // The slot names of the pickup handler; two effect icons are spelt unlike their tags.
    static constexpr Entry kSlots[] = {
        {"bookEffectIco", "Book", false},
        {"emeraldEffectIco", "Emerald", false},
        {"korzEffectIco", "Korz", false},
        {"pigEffectIco", "Pig", false},
        {"swordEffectIco", "Sword", false},
        {"arbuzEffectIco", "Arbuz", false},
        {"bombEffectIco", "Bomb", false},
        {"bowEffectIco", "Bow", false},
        {"bultEffectIco", "Butl", false},
        {"cakeEffectIco", "Cake", false},
        {"cleaverEffectIco", "Cleaver", false},
        {"duckEffectIco", "Duck", false},
        {"eggEffectIco", "Egg", false},
        {"firewoodEffectIco", "Firewood", false},
        {"keyEffectIco", "Key", false},
        {"kirkaEffectIco", "Kirpa", false},
        {"malletEffectIco", "Mallet", false},
        {"meatEffectIco", "Meat", false},
        {"motykaEffectIco", "Motyka", false},
        {"rub1EffectIco", "Rub1", false},
        {"rub2EffectIco", "Rub2", false},
        {"rub3EffectIco", "Rub3", false},
        {"shovelEffectIco", "Shovel", false},
        {"lifeEffectIco", "Potato", false},
        {"bagGold", "GoldPack", false},
        {"magnetIco", "Magnet", false},
        {"koverIco", "Fly", false},
        {"botIco", "Bots", false},
        {"starIco", "Star", false},
        {"mLoad", "Magnet", true},
        {"kvLoad", "Fly", true},
        {"bLoad", "Bots", true},
        {"sLoad", "Star", true},
    };
    for (const Entry& e : kSlots) {
        if (e.slot == slot) return e.timer ? PowerUpTimerRing(e.tag) : PickupIcon(e.tag);
    }
    return nullptr;
}

} // namespace content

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
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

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

// The convex hull of the pixels at `pixels` (column, row), in pixel units with rows growing
// downwards, each pixel taken as the diamond through its sides' midpoints: along a straight
// side the hull runs on the pixels' edge, and across a staircase through its steps' middles,
// cutting off as much of each step as it adds.
std::vector<glm::vec2> HullOfPixels(const std::vector<std::pair<int, int>>& pixels) {
    std::vector<glm::vec2> corners;
    for (auto [c, r] : pixels) {
        const glm::vec2 centre(static_cast<float>(c) + 0.5f, static_cast<float>(r) + 0.5f);
        for (const glm::vec2 d :
             {glm::vec2(0.5f, 0.0f), glm::vec2(-0.5f, 0.0f), glm::vec2(0.0f, 0.5f), glm::vec2(0.0f, -0.5f)})
            corners.push_back(centre + d);
    }
    std::sort(corners.begin(), corners.end(),
              [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    if (corners.size() < 3) return corners;
    auto turn = [](const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    // Andrew's monotone chain; collinear corners are dropped.
    std::vector<glm::vec2> hull(2 * corners.size());
    std::size_t k = 0;
    for (const glm::vec2& p : corners) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], p) <= 0.0f)
            --k;
        hull[k++] = p;
    }
    for (std::size_t i = corners.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], corners[i]) <= 0.0f)
            --k;
        hull[k++] = corners[i];
    }
    hull.resize(k - 1);
    return hull;
}

float PolygonArea(const std::vector<glm::vec2>& polygon) {
    float twice = 0.0f;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const glm::vec2& a = polygon[i];
        const glm::vec2& b = polygon[(i + 1) % polygon.size()];
        twice += a.x * b.y - a.y * b.x;
    }
    return std::abs(twice) * 0.5f;
}

// The stand-in for a round, flat drawing seen from afar (see Mesh::farMesh): a prism of the
// silhouette's convex hull, as thick as the drawing's edge stands, in the edge's colour; on
// each face the hull of the pixels inside the edge in their main colour, and the remaining
// pixels inside as rectangles over it, each a quarter of a voxel proud of the one below so the
// depth test keeps their order. The relief of the voxel model is left out: from where this is
// drawn a voxel covers less than two pixels. Null for a drawing whose silhouette or inner part
// is not close to convex (a hull would fill its gaps).
std::shared_ptr<const engine::Mesh>
BuildFarMesh(const Drawing& d, const std::array<std::array<int, kN>, kN>& half, float cx, float cy) {
    std::vector<std::pair<int, int>> all, inner;
    std::map<char, int> edgeColours, innerColours;
    int edgeHalf = 0;
    for (int r = 0; r < kN; ++r) {
        for (int c = 0; c < kN; ++c) {
            if (!Filled(d, c, r)) continue;
            all.emplace_back(c, r);
            const bool edge =
                !Filled(d, c - 1, r) || !Filled(d, c + 1, r) || !Filled(d, c, r - 1) || !Filled(d, c, r + 1);
            if (edge) {
                ++edgeColours[At(d, c, r)];
                edgeHalf = std::max(edgeHalf, half[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
            } else {
                inner.emplace_back(c, r);
                ++innerColours[At(d, c, r)];
            }
        }
    }
    int deepest = 0;
    for (const auto& row : half)
        deepest = std::max(deepest, *std::max_element(row.begin(), row.end()));
    // A model that bulges in its middle would come out thinner than it is.
    if (inner.empty() || edgeHalf < deepest) return nullptr;
    const std::vector<glm::vec2> outline = HullOfPixels(all);
    const std::vector<glm::vec2> innerOutline = HullOfPixels(inner);
    // A hull larger than its pixels by more than a few per cent would change the silhouette.
    if (PolygonArea(outline) > 1.04f * static_cast<float>(all.size()) ||
        PolygonArea(innerOutline) > 1.06f * static_cast<float>(inner.size()))
        return nullptr;
    auto most = [](const std::map<char, int>& counts) {
        return std::max_element(counts.begin(), counts.end(),
                                [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    };
    const char edgeColour = most(edgeColours);
    const char innerColour = most(innerColours);

    const float v = d.across / static_cast<float>(kN);
    auto at = [&](const glm::vec2& p, float z) { return glm::vec3((p.x - cx) * v, (cy - p.y) * v, z); };
    const float thick = static_cast<float>(edgeHalf) * v;
    const float step = 0.25f * v;
    engine::Mesh mesh;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const glm::vec2& a = outline[i];
        const glm::vec2& b = outline[(i + 1) % outline.size()];
        const glm::vec3 pa = at(a, 0.0f), pb = at(b, 0.0f);
        glm::vec3 out = glm::normalize(glm::vec3(pb.y - pa.y, pa.x - pb.x, 0.0f));
        if (glm::dot(out, pa) < 0.0f) out = -out;
        mesh.AddPolygon({at(a, -thick), at(b, -thick), at(b, thick), at(a, thick)}, out,
                        ToColour(*Palette(edgeColour)));
    }
    for (float side : {-1.0f, 1.0f}) {
        const glm::vec3 normal(0.0f, 0.0f, side);
        auto flat = [&](const std::vector<glm::vec2>& polygon, float z, char colour) {
            std::vector<glm::vec3> points;
            for (const glm::vec2& p : polygon)
                points.push_back(at(p, side * z));
            mesh.AddPolygon(std::move(points), normal, ToColour(*Palette(colour)));
        };
        flat(outline, thick, edgeColour);
        flat(innerOutline, thick + step, innerColour);
        // The other colours inside, as rows of like pixels grown downwards while the rows match.
        std::array<std::array<bool, kN>, kN> done{};
        for (auto [c, r] : inner) {
            const char colour = At(d, c, r);
            if (colour == innerColour || done[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])
                continue;
            auto like = [&](int cc, int rr) { return Filled(d, cc, rr) && At(d, cc, rr) == colour; };
            int c0 = c, c1 = c;
            while (like(c1 + 1, r))
                ++c1;
            int r1 = r;
            for (bool whole = true; whole && r1 + 1 < kN;) {
                for (int k = c0; k <= c1 && whole; ++k)
                    whole = like(k, r1 + 1);
                if (whole) ++r1;
            }
            for (int rr = r; rr <= r1; ++rr)
                for (int cc = c0; cc <= c1; ++cc)
                    done[static_cast<std::size_t>(rr)][static_cast<std::size_t>(cc)] = true;
            const auto x0 = static_cast<float>(c0), x1 = static_cast<float>(c1 + 1);
            const auto y0 = static_cast<float>(r), y1 = static_cast<float>(r1 + 1);
            flat({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, thick + 2.0f * step, colour);
        }
    }
    return std::make_shared<const engine::Mesh>(std::move(mesh));
}

// The stand-in for any other drawing seen from afar (see Mesh::farMesh): the drawing as one
// slab as thick as its edge stands, each colour in as few boxes as it takes, so its outline and
// its colours seen from the front or the back are the model's, and its top and sides stand as
// the model's edge does. The relief inside the edge is left out: its steps stand a voxel or two
// proud, under a pixel from where this is drawn.
std::shared_ptr<const engine::Mesh>
BuildSlab(const Drawing& d, const std::array<std::array<int, kN>, kN>& half, float cx, float cy) {
    int edgeHalf = 0;
    for (int r = 0; r < kN; ++r) {
        for (int c = 0; c < kN; ++c) {
            if (Filled(d, c, r) && (!Filled(d, c - 1, r) || !Filled(d, c + 1, r) || !Filled(d, c, r - 1) ||
                                    !Filled(d, c, r + 1)))
                edgeHalf = std::max(edgeHalf, half[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
        }
    }
    if (edgeHalf == 0) return nullptr;
    const float v = d.across / static_cast<float>(kN);
    const float depth = static_cast<float>(edgeHalf) * v;
    VoxelMesher voxels;
    std::array<std::array<bool, kN>, kN> used{};
    auto same = [&](int c, int r, char colour) {
        return Filled(d, c, r) && !used[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] &&
               At(d, c, r) == colour;
    };
    for (int r = 0; r < kN; ++r) {
        for (int c = 0; c < kN; ++c) {
            if (!same(c, r, At(d, c, r))) continue;
            const char colour = At(d, c, r);
            int c1 = c;
            while (c1 + 1 < kN && same(c1 + 1, r, colour))
                ++c1;
            int r1 = r;
            for (bool whole = true; whole && r1 + 1 < kN;) {
                for (int k = c; k <= c1 && whole; ++k)
                    whole = same(k, r1 + 1, colour);
                if (whole) ++r1;
            }
            for (int rr = r; rr <= r1; ++rr)
                for (int cc = c; cc <= c1; ++cc)
                    used[static_cast<std::size_t>(rr)][static_cast<std::size_t>(cc)] = true;
            voxels.AddBox({(static_cast<float>(c) - cx) * v, (cy - static_cast<float>(r1 + 1)) * v, -depth},
                          {(static_cast<float>(c1 + 1) - cx) * v, (cy - static_cast<float>(r)) * v, depth},
                          ToColour(*Palette(colour)));
        }
    }
    return std::make_shared<const engine::Mesh>(voxels.Build());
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
    auto mesh = std::make_shared<engine::Mesh>(voxels.Build());
    // A stand-in is worth its switch when it takes off half the triangles (the prism) or a
    // fifth (the slab, which keeps every colour's outline).
    // The slab leaves out the relief, whose steps show from the run's camera above a pickup
    // near enough to look down on: it stands in only where a voxel covers under one pixel
    // (its detail given as two voxels, against the two pixels the renderer switches at).
    std::shared_ptr<const engine::Mesh> far = BuildFarMesh(d, half, cx, cy);
    float detail = v;
    if (far && far->triangleCount() * 2 > mesh->triangleCount()) far = nullptr;
    if (!far) {
        far = BuildSlab(d, half, cx, cy);
        detail = 2.0f * v;
        if (far && far->triangleCount() * 5 > mesh->triangleCount() * 4) far = nullptr;
    }
    if (far) {
        mesh->farMesh = std::move(far);
        mesh->farDetail = detail;
    }
    return mesh;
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

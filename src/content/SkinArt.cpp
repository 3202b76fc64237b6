// The 15 characters' skins, each a 32 x 32 drawing laid out per face of the shared figure and
// written out as text; the drawings make this file long, the code that paints them is short.

#include "content/SkinArt.h"

#include <array>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <tuple>

namespace content {

namespace {

using engine::Rgba8;

// Builds an opaque colour. Each argument must lie in 0 to 255, because the cast keeps only the low
// eight bits: 256 would turn into 0.
constexpr Rgba8 C(int r, int g, int b) {
    return Rgba8(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b), 255);
}

// Scales the three colour channels by `f`, which must not be negative, and sets alpha to 255
// whatever `c` had. Factors below 1 darken and factors above 1 lighten. Fractions are cut off, so
// 245 at 0.75 gives 183.75 and is stored as 183.
Rgba8 Shade(Rgba8 c, float f) {
    auto ch = [f](std::uint8_t v) {
        const float x = static_cast<float>(v) * f;
        // The cap keeps the cast in range when lightening: 245 at 1.35 gives 330.75, which is
        // stored as 255.
        return static_cast<std::uint8_t>(x > 255.0f ? 255.0f : x);
    };
    return Rgba8(ch(c.r), ch(c.g), ch(c.b), 255);
}

// --- Layout of a skin, in pixels with y counted downwards from the top edge.
struct Region {
    // `x` and `y` are the top-left corner within the skin; the painters use coordinates relative
    // to it.
    int x, y, w, h;
};

// Regions must stay inside the 32 x 32 skin and must not overlap, since each is painted separately
// and a later one would overwrite its neighbour. The head row fills the full width: 8 + 8 + 8 + 8
// = 32.
constexpr Region kHeadFront{0, 0, 8, 8};
// Both sides of the head read this one region, so a detail drawn here shows up on the left and on
// the right.
constexpr Region kHeadSide{8, 0, 8, 8};
constexpr Region kHeadBack{16, 0, 8, 8};
constexpr Region kHeadTop{24, 0, 8, 8};
constexpr Region kHeadBottom{24, 8, 8, 4};
constexpr Region kBodyFront{0, 8, 8, 12};
constexpr Region kBodyBack{8, 8, 8, 12};
constexpr Region kBodySide{16, 8, 4, 12};
constexpr Region kBodyTop{20, 8, 4, 4};
constexpr Region kBodyBottom{20, 12, 4, 4};
// All four upright faces of an arm share this region, so an arm cannot have a different front and
// back without a new region.
constexpr Region kArm{0, 20, 4, 12};
constexpr Region kArmTop{4, 20, 4, 4};
constexpr Region kArmBottom{4, 24, 4, 4};
constexpr Region kLegFront{8, 20, 4, 12};
// Used for the back of the leg as well as its two sides.
constexpr Region kLegSide{12, 20, 4, 12};
constexpr Region kLegTop{4, 28, 4, 4};
constexpr Region kLegBottom{16, 20, 4, 4};
constexpr Region kHairPatch{16, 24, 4, 4};
constexpr Region kPlain{28, 28, 4, 4};

// Turns a region into texture coordinates from 0 to 1. Region rows count down and texture rows
// count up, so the region's bottom edge becomes the smaller v. kHeadFront gives u from 0.02/32 to
// 7.98/32 and v from 24.02/32 to 31.98/32.
engine::UvRect Uv(const Region& r) {
    // Pulled in by a small fraction of a pixel so that point sampling at a face's edge never
    // picks the neighbouring region.
    constexpr float s = static_cast<float>(kSkinSize);
    // Must stay below half a pixel: the centres of the edge pixels, 0.5 in from the border, then
    // still lie inside the rectangle.
    constexpr float inset = 0.02f;
    return {{(static_cast<float>(r.x) + inset) / s, (s - static_cast<float>(r.y + r.h) + inset) / s},
            {(static_cast<float>(r.x + r.w) - inset) / s, (s - static_cast<float>(r.y) - inset) / s}};
}

// Chooses the shapes drawn by the four head painters; the colours come from the Look. A value
// added here needs its own case in PaintFace, which has no default and would leave the forehead
// bare.
enum class HairStyle { Short, Spiky, Bald, Helmet, Hood, ChefHat, Bandana, Cap, Long };
// Used in two stages: ShirtBase gives the repeating pattern for torso and sleeves, then
// PaintBodyFront and PaintBodyBack add the details that belong to one face.
enum class ShirtStyle { Plain, StripesH, StripesV, Checks, Overalls, Tabard, Chef, LabCoat, Tunic, Panel, Suit, Dress };
// Drawn on the chest after the shirt details. Number is the one emblem that PaintBodyBack can
// repeat on the back.
enum class Emblem { None, Star, Heart, Number, Badge, Flag, Bolt };
// Checks and Stripe change the colour pixel by pixel, while Shorts and Skirt paint whole rows over
// the finished trousers.
enum class LegStyle { Plain, Checks, Shorts, Skirt, Stripe };

// One character's colours and style choices. The table in Looks() fills it by position, so
// inserting or swapping fields of the same type still compiles but shifts colours into the wrong
// places.
struct Look {
    const char* name;
    // `hair` also colours helmets, hoods, caps and the chef's hat. For the Bald style `skin` is
    // the metal of the head and `eyes` also colours its lights.
    Rgba8 hair, skin, eyes;
    // `shirt2` is the second pattern colour, and also the bandana, the tunic's belt and the panel.
    // `emblemColor` also serves for buttons, buckles and the badge on a cap, so it matters even
    // when the emblem is None.
    Rgba8 shirt, shirt2, emblemColor;
    // `trousers2` colours checks, side stripes, socks, a skirt's hem or the bib pocket, depending
    // on the styles chosen.
    Rgba8 trousers, trousers2, shoes;
    Rgba8 hands; // gloves or the skin
    HairStyle hairStyle;
    ShirtStyle shirtStyle;
    Emblem emblem;
    LegStyle legs;
    // Sleeves end after 4 rows instead of 9, and the hands then take the skin colour instead of
    // `hands`, except with a Tabard.
    bool shortSleeves = false;
    // Besides the face and the sides of the head, this colours the underside of the head and adds
    // the trim on a Tunic.
    bool beard = false;
    bool eyepatch = false;
    // Has an effect on the head only with the Helmet style and on the shirt only with StripesH.
    bool headLamp = false;
};

constexpr Rgba8 kSkinLight = C(241, 194, 152);
constexpr Rgba8 kSkinTan = C(205, 150, 105);
constexpr Rgba8 kSkinDark = C(140, 92, 60);
constexpr Rgba8 kWhite = C(245, 245, 245);
constexpr Rgba8 kBlack = C(28, 28, 32);

// The fifteen looks, in character order. Character 8 wears the crook and cap, 9 the glasses and
// 13 and 15 the long hair, so those looks are a shepherd, a scientist and two long-haired ones.
const std::array<Look, kSkinCount>& Looks() {
    // Character `n` is entry n - 1. The array must have exactly kSkinCount entries: one too many
    // does not compile, but one too few would leave a last entry with a null name. The trailing
    // flags are shortSleeves, beard, eyepatch and headLamp, so `false, true, true` means long
    // sleeves, a beard and an eyepatch.
    static const std::array<Look, kSkinCount> looks{{
        {"Runner", C(110, 66, 30), kSkinLight, C(40, 90, 200), C(40, 110, 220), kWhite, C(255, 210, 40),
         C(45, 65, 125), C(35, 50, 100), C(215, 40, 40), kSkinLight, HairStyle::Short, ShirtStyle::Plain, Emblem::Star,
         LegStyle::Plain, true},
        {"Farmer", C(225, 185, 80), kSkinTan, C(60, 120, 60), C(200, 40, 40), C(130, 20, 25), C(250, 220, 60),
         C(55, 95, 175), C(40, 70, 140), C(105, 65, 35), kSkinTan, HairStyle::Spiky, ShirtStyle::Overalls, Emblem::None,
         LegStyle::Plain},
        {"Knight", C(165, 172, 185), kSkinLight, C(60, 60, 160), C(185, 30, 35), C(130, 135, 145), C(250, 215, 50),
         C(150, 155, 165), C(110, 115, 125), C(70, 70, 80), C(150, 155, 165), HairStyle::Helmet, ShirtStyle::Tabard,
         Emblem::None, LegStyle::Checks},
        {"Miner", C(245, 200, 20), kSkinTan, C(70, 50, 30), C(70, 72, 80), C(255, 130, 20), kWhite, C(120, 80, 45),
         C(95, 62, 35), C(30, 30, 30), C(90, 60, 40), HairStyle::Helmet, ShirtStyle::StripesH, Emblem::None,
         LegStyle::Plain, false, false, false, true},
        {"Cook", kWhite, kSkinLight, C(80, 50, 30), kWhite, C(225, 225, 230), kBlack, C(40, 40, 45), kWhite, kBlack,
         kSkinLight, HairStyle::ChefHat, ShirtStyle::Chef, Emblem::None, LegStyle::Checks},
        {"Ninja", C(25, 25, 30), kSkinTan, C(200, 30, 30), C(35, 35, 42), C(200, 30, 30), C(200, 30, 30),
         C(30, 30, 36), C(45, 45, 52), C(60, 60, 66), C(35, 35, 42), HairStyle::Hood, ShirtStyle::Tunic, Emblem::None,
         LegStyle::Plain},
        {"Pirate", C(20, 20, 22), kSkinTan, C(60, 40, 20), kWhite, C(200, 30, 40), C(200, 30, 40), C(110, 70, 40),
         C(90, 55, 30), C(40, 25, 15), kSkinTan, HairStyle::Bandana, ShirtStyle::StripesH, Emblem::None,
         LegStyle::Plain, false, true, true},
        {"Shepherd", C(80, 50, 25), kSkinTan, C(50, 40, 30), C(70, 140, 60), C(120, 80, 40), C(220, 190, 70),
         C(130, 90, 50), C(110, 75, 40), C(80, 50, 25), kSkinTan, HairStyle::Short, ShirtStyle::Tunic, Emblem::None,
         LegStyle::Plain, false, true},
        {"Scientist", C(200, 200, 205), kSkinLight, C(50, 110, 170), kWhite, C(70, 130, 200), C(210, 40, 50),
         C(110, 110, 120), C(90, 90, 100), kBlack, kSkinLight, HairStyle::Spiky, ShirtStyle::LabCoat, Emblem::None,
         LegStyle::Plain},
        {"Footballer", C(30, 25, 20), kSkinDark, C(40, 30, 20), C(30, 160, 70), kWhite, C(15, 70, 30), kWhite,
         C(30, 160, 70), kBlack, kSkinDark, HairStyle::Short, ShirtStyle::StripesV, Emblem::Number, LegStyle::Shorts,
         true},
        {"Astronaut", kWhite, kSkinLight, C(50, 80, 160), C(235, 235, 240), C(255, 120, 20), C(40, 80, 200),
         C(230, 230, 235), C(255, 120, 20), C(120, 125, 135), C(200, 200, 210), HairStyle::Helmet, ShirtStyle::Panel,
         Emblem::Flag, LegStyle::Stripe},
        {"Police", C(25, 35, 80), kSkinTan, C(40, 40, 40), C(40, 70, 150), C(25, 35, 80), C(250, 205, 40),
         C(25, 35, 80), kBlack, kBlack, kSkinTan, HairStyle::Cap, ShirtStyle::Suit, Emblem::Badge, LegStyle::Stripe},
        {"Dancer", C(250, 215, 90), kSkinLight, C(40, 150, 90), C(240, 100, 170), C(255, 190, 220), kWhite,
         C(240, 100, 170), C(255, 190, 220), kWhite, kSkinLight, HairStyle::Long, ShirtStyle::Dress, Emblem::Heart,
         LegStyle::Skirt, true},
        {"Robot", C(150, 160, 175), C(170, 180, 195), C(40, 240, 255), C(120, 130, 145), C(70, 75, 85),
         C(255, 220, 40), C(90, 95, 110), C(60, 65, 75), C(50, 55, 65), C(170, 180, 195), HairStyle::Bald,
         ShirtStyle::Panel, Emblem::Bolt, LegStyle::Stripe},
        {"Viking", C(215, 90, 30), kSkinLight, C(60, 110, 170), C(120, 80, 45), C(200, 180, 150), C(180, 180, 190),
         C(80, 90, 110), C(60, 70, 90), C(150, 110, 70), kSkinLight, HairStyle::Long, ShirtStyle::Tunic, Emblem::None,
         LegStyle::Stripe, false, true},
    }};
    return looks;
}

// Paints into one region of the texture, y downwards from the region's top.
class Painter {
public:
    // Keeps a reference to the texture, so a Painter must not outlive it; Paint makes one per
    // region and drops it straight away.
    Painter(engine::Texture& t, const Region& r) : tex_(t), r_(r) {}
    // Pixels outside the region are dropped, so a drawing that runs over its edge cannot spill
    // into a neighbouring face.
    void Dot(int x, int y, Rgba8 c) {
        if (x < 0 || y < 0 || x >= r_.w || y >= r_.h) return;
        // Flips the row, since the texture counts rows from the bottom. The top-left dot of
        // kBodyFront (region y = 8) lands on texture row 32 - 1 - 8 = 23.
        tex_.SetPixel(r_.x + x, kSkinSize - 1 - (r_.y + y), c);
    }
    // Goes through Dot for each pixel, so a rectangle that is too large is clipped and a zero or
    // negative width or height paints nothing.
    void Fill(int x, int y, int w, int h, Rgba8 c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) Dot(i, j, c);
    }
    void All(Rgba8 c) { Fill(0, 0, r_.w, r_.h, c); }
    int w() const { return r_.w; }
    int h() const { return r_.h; }

private:
    engine::Texture& tex_;
    Region r_;
};

// --- Head.

void PaintFace(Painter& p, const Look& l) {
    // Everything on the face is layered, later paint covering earlier: skin, eyes and mouth, then
    // the beard, then hair or headgear, then the eyepatch.
    p.All(l.skin);
    // Eyes: white outside, the pupil towards the nose.
    p.Dot(1, 4, kWhite);
    p.Dot(2, 4, l.eyes);
    p.Dot(5, 4, l.eyes);
    p.Dot(6, 4, kWhite);
    p.Fill(3, 6, 2, 1, Shade(l.skin, 0.6f));
    if (l.beard) {
        // The beard covers rows 5 to 7 and with them the mouth drawn above, so the mouth is
        // painted again in a darker hair colour.
        p.Fill(0, 5, 8, 3, l.hair);
        p.Fill(3, 6, 2, 1, Shade(l.hair, 0.5f));
    }
    switch (l.hairStyle) {
    case HairStyle::Short:
        p.Fill(0, 0, 8, 2, l.hair);
        p.Fill(0, 2, 4, 1, l.hair);
        p.Dot(7, 2, l.hair);
        break;
    case HairStyle::Spiky:
        p.Fill(0, 0, 8, 2, l.hair);
        // Fringe points on every second column: 0, 2, 4 and 6.
        for (int x = 0; x < 8; x += 2) p.Dot(x, 2, l.hair);
        p.Fill(0, 3, 1, 2, l.hair);
        p.Fill(7, 3, 1, 2, l.hair);
        break;
    case HairStyle::Bald:
        // A metal head: a seam above the eyes and a grille for a mouth.
        p.Fill(0, 2, 8, 1, Shade(l.skin, 0.75f));
        // Covers both the white and the pupil of each eye, turning the pair into a two-pixel
        // light.
        p.Fill(1, 4, 2, 1, l.eyes);
        p.Fill(5, 4, 2, 1, l.eyes);
        // Columns 2 to 5 alternate between dark metal and black, replacing the mouth painted
        // earlier in columns 3 and 4.
        for (int x = 2; x < 6; ++x) p.Dot(x, 6, (x % 2) ? kBlack : Shade(l.skin, 0.5f));
        break;
    case HairStyle::Helmet:
        p.Fill(0, 0, 8, 2, l.hair);
        p.Fill(0, 2, 8, 1, Shade(l.hair, 0.8f));
        // Cheek guards down the two outer columns, leaving columns 1 to 6 of the face open.
        p.Fill(0, 3, 1, 5, l.hair);
        p.Fill(7, 3, 1, 5, l.hair);
        // The lamp takes precedence: a helmet with a lamp gets no nose guard, even with a Tabard.
        // A helmet with neither stays plain.
        if (l.headLamp) {
            p.Fill(3, 0, 2, 2, C(255, 255, 200));
            p.Dot(2, 7, Shade(l.skin, 0.7f)); // a smudge of coal
            p.Dot(6, 5, Shade(l.skin, 0.7f));
        } else if (l.shirtStyle == ShirtStyle::Tabard) {
            p.Fill(3, 3, 2, 3, l.hair); // nose guard
        }
        break;
    case HairStyle::Hood:
        // The hood wipes the whole face, so the strip of skin and the eyes have to be drawn again
        // on top of it.
        p.All(l.hair);
        p.Fill(0, 3, 8, 2, l.skin);
        p.Dot(1, 4, kWhite);
        p.Dot(2, 4, l.eyes);
        p.Dot(5, 4, l.eyes);
        p.Dot(6, 4, kWhite);
        break;
    case HairStyle::ChefHat:
        p.Fill(0, 0, 8, 3, l.hair);
        p.Fill(0, 2, 8, 1, Shade(l.hair, 0.85f));
        p.Fill(2, 5, 4, 1, C(60, 40, 25)); // moustache
        break;
    case HairStyle::Bandana:
        // The cloth takes the second shirt colour, while `hair` shows only as two short strands at
        // the temples.
        p.Fill(0, 0, 8, 2, l.shirt2);
        p.Dot(1, 0, kWhite);
        p.Dot(5, 1, kWhite);
        p.Fill(0, 2, 1, 2, l.hair);
        p.Fill(7, 2, 1, 2, l.hair);
        break;
    case HairStyle::Cap:
        p.Fill(0, 0, 8, 2, l.hair);
        p.Fill(0, 2, 8, 1, kBlack);
        p.Fill(3, 0, 2, 2, l.emblemColor);
        break;
    case HairStyle::Long:
        p.Fill(0, 0, 8, 2, l.hair);
        // Columns 3 to 5 of row 2 stay bare, which gives the fringe a parting.
        p.Fill(0, 2, 3, 1, l.hair);
        p.Fill(6, 2, 2, 1, l.hair);
        p.Fill(0, 3, 1, 5, l.hair);
        p.Fill(7, 3, 1, 5, l.hair);
        break;
    }
    // Comes last so that the strap in row 3 and the patch lie over any hair. The patch covers
    // columns 5 and 6, which hold one whole eye.
    if (l.eyepatch) {
        p.Fill(0, 3, 8, 1, kBlack);
        p.Fill(5, 4, 2, 1, kBlack);
    }
}

// Like the face, this is layered: the ear is painted first, so a hood, long hair or a helmet
// covers it.
void PaintHeadSide(Painter& p, const Look& l) {
    p.All(l.skin);
    p.Fill(3, 4, 2, 2, Shade(l.skin, 0.8f)); // ear
    switch (l.hairStyle) {
    case HairStyle::Bald:
        p.Fill(0, 2, 8, 1, Shade(l.skin, 0.75f));
        p.Fill(3, 4, 2, 2, l.eyes);
        break;
    case HairStyle::Hood:
    case HairStyle::Long:
        p.All(l.hair);
        // Long hair leaves a 2 x 2 opening of skin, whereas a hood stays closed.
        if (l.hairStyle == HairStyle::Long) p.Fill(3, 3, 2, 2, l.skin);
        break;
    case HairStyle::Helmet:
        p.Fill(0, 0, 8, 5, l.hair);
        p.Fill(0, 5, 8, 1, Shade(l.hair, 0.8f));
        break;
    case HairStyle::ChefHat:
    case HairStyle::Bandana:
    case HairStyle::Cap: {
        // These three share one shape; the bandana alone takes its colour from the shirt.
        const Rgba8 band = l.hairStyle == HairStyle::Bandana ? l.shirt2 : l.hair;
        p.Fill(0, 0, 8, 2, band);
        // Under the chef's hat rows 2 and 3 are more hat and then skin. Under a cap or bandana
        // they are a darker rim and then a line of dark hair.
        p.Fill(0, 2, 8, 1, l.hairStyle == HairStyle::ChefHat ? l.hair : Shade(band, 0.7f));
        p.Fill(0, 3, 8, 1, l.hairStyle == HairStyle::ChefHat ? l.skin : C(20, 20, 22));
        break;
    }
    default:
        p.Fill(0, 0, 8, 3, l.hair);
        break;
    }
    if (l.beard) p.Fill(0, 6, 8, 2, l.hair);
}

void PaintHeadBack(Painter& p, const Look& l) {
    // Starts out all hair colour, which is already the finished back for Hood and Long; the other
    // styles paint over it.
    p.All(l.hair);
    switch (l.hairStyle) {
    case HairStyle::Bald:
        p.All(l.skin);
        p.Fill(2, 2, 4, 3, Shade(l.skin, 0.7f)); // service hatch
        p.Dot(3, 3, l.eyes);
        break;
    case HairStyle::Short:
    case HairStyle::Spiky:
        p.Fill(0, 6, 8, 2, l.skin);
        break;
    case HairStyle::ChefHat:
    case HairStyle::Cap:
    case HairStyle::Bandana:
        p.Fill(0, 0, 8, 2, l.hairStyle == HairStyle::Bandana ? l.shirt2 : l.hair);
        // Hair below the headgear has fixed colours here, because `hair` holds the colour of the
        // hat or cap.
        p.Fill(0, 2, 8, 4, l.hairStyle == HairStyle::ChefHat ? C(60, 40, 25) : C(20, 20, 22));
        if (l.hairStyle == HairStyle::Bandana) p.Fill(3, 2, 2, 2, l.shirt2); // the knot
        p.Fill(0, 6, 8, 2, l.skin);
        break;
    case HairStyle::Helmet:
        p.Fill(0, 7, 8, 1, Shade(l.hair, 0.8f));
        break;
    default:
        break;
    }
}

void PaintHeadTop(Painter& p, const Look& l) {
    const Rgba8 top = l.hairStyle == HairStyle::Bandana ? l.shirt2 : l.hairStyle == HairStyle::Bald ? l.skin : l.hair;
    p.All(top);
    // Scatters three darker tips: `i` takes 0, 3 and 6, and (i * 5) % 8 gives rows 0, 7 and 6.
    if (l.hairStyle == HairStyle::Spiky)
        for (int i = 0; i < 8; i += 3) p.Dot(i, (i * 5) % 8, Shade(l.hair, 0.8f));
    if (l.hairStyle == HairStyle::Bald) p.Fill(3, 3, 2, 2, l.eyes); // antenna light
    if (l.hairStyle == HairStyle::Helmet) p.Fill(3, 0, 2, 8, Shade(l.hair, 0.85f));
    if (l.hairStyle == HairStyle::Cap) p.Fill(0, 6, 8, 2, kBlack);
}

// --- Body.

Rgba8 ShirtBase(const Look& l, int x, int y) {
    // Returns the pattern colour at a pixel, counted from the corner of the region being painted,
    // so the pattern starts afresh on each face. For StripesH rows 0 and 1 are `shirt` and rows 2
    // and 3 `shirt2`. For the checks, pixel (2, 0) gives 1 + 0, which is odd, so `shirt2`.
    switch (l.shirtStyle) {
    case ShirtStyle::StripesH:
        return (y / 2) % 2 ? l.shirt2 : l.shirt;
    case ShirtStyle::StripesV:
        return (x / 2) % 2 ? l.shirt2 : l.shirt;
    case ShirtStyle::Checks:
    case ShirtStyle::Overalls:
        return ((x / 2) + (y / 2)) % 2 ? l.shirt2 : l.shirt;
    case ShirtStyle::Tabard:
        return (x + y) % 2 ? l.shirt2 : Shade(l.shirt2, 1.2f); // chain mail
    default:
        return l.shirt;
    }
}

void PaintShirtBase(Painter& p, const Look& l) {
    for (int y = 0; y < p.h(); ++y)
        for (int x = 0; x < p.w(); ++x) p.Dot(x, y, ShirtBase(l, x, y));
}

void PaintEmblem(Painter& p, const Look& l) {
    const Rgba8 e = l.emblemColor;
    switch (l.emblem) {
    case Emblem::Star:
        // The overlapping strokes add up to columns 3-4 in row 2, 1-6 in row 3 and 2-5 in rows 4
        // and 5.
        p.Fill(3, 2, 2, 4, e);
        p.Fill(1, 3, 6, 1, e);
        p.Fill(2, 4, 4, 1, e);
        p.Dot(2, 5, e);
        p.Dot(5, 5, e);
        break;
    case Emblem::Heart:
        p.Fill(2, 2, 1, 2, e);
        p.Fill(5, 2, 1, 2, e);
        p.Fill(2, 3, 4, 1, e);
        p.Fill(3, 4, 2, 1, e);
        p.Fill(1, 2, 1, 1, e);
        p.Fill(6, 2, 1, 1, e);
        break;
    case Emblem::Number: // "10"
        p.Fill(1, 2, 1, 5, e);
        p.Fill(3, 2, 3, 5, e);
        // The hole of the zero is filled with the shirt colour again. One sample serves for all
        // three rows because vertical stripes don't change down a column; on a pattern that varies
        // by row it would not match.
        p.Fill(4, 3, 1, 3, ShirtBase(l, 4, 3));
        break;
    case Emblem::Badge:
        p.Fill(5, 2, 2, 2, e);
        p.Dot(5, 4, Shade(e, 0.7f));
        break;
    case Emblem::Flag:
        p.Fill(1, 2, 3, 2, C(230, 40, 40));
        p.Dot(1, 2, e);
        // Covers the lower row of the red block, leaving red in row 2 beside the single
        // `emblemColor` pixel.
        p.Fill(1, 3, 3, 1, kWhite);
        break;
    case Emblem::Bolt:
        p.Fill(4, 2, 2, 1, e);
        p.Fill(3, 3, 2, 1, e);
        p.Fill(2, 4, 4, 1, e);
        p.Fill(3, 5, 2, 1, e);
        p.Dot(2, 6, e);
        break;
    case Emblem::None:
        break;
    }
}

void PaintBodyFront(Painter& p, const Look& l) {
    PaintShirtBase(p, l);
    // Taken from the trousers so that the belt suits each look without a colour of its own.
    const Rgba8 belt = Shade(l.trousers, 0.6f);
    switch (l.shirtStyle) {
    case ShirtStyle::Plain:
    case ShirtStyle::StripesV:
        p.Fill(3, 0, 2, 1, l.skin);
        break;
    case ShirtStyle::StripesH:
        p.Fill(3, 0, 2, 1, l.skin);
        if (l.headLamp) p.Fill(0, 5, 8, 1, kWhite); // reflective band
        break;
    case ShirtStyle::Overalls:
        p.Fill(2, 0, 1, 5, l.trousers);
        p.Fill(5, 0, 1, 5, l.trousers);
        p.Fill(2, 5, 4, 7, l.trousers);
        p.Dot(2, 5, l.emblemColor);
        p.Dot(5, 5, l.emblemColor);
        p.Fill(3, 7, 2, 2, l.trousers2); // bib pocket
        break;
    case ShirtStyle::Tabard:
        p.Fill(2, 0, 4, 12, l.shirt);
        p.Fill(3, 1, 2, 7, l.emblemColor);
        p.Fill(2, 3, 4, 2, l.emblemColor);
        break;
    case ShirtStyle::Chef:
        p.Fill(2, 0, 4, 1, l.shirt2);
        // Two columns of buttons at rows 2, 4, 6 and 8, ending above the belt in row 10.
        for (int y = 2; y < 10; y += 2) {
            p.Dot(2, y, l.emblemColor);
            p.Dot(5, y, l.emblemColor);
        }
        break;
    case ShirtStyle::LabCoat:
        p.Fill(3, 0, 2, 10, l.shirt2);
        p.Fill(3, 1, 2, 1, l.emblemColor);
        p.Fill(3, 2, 2, 5, l.emblemColor);
        p.Dot(3, 2, Shade(l.emblemColor, 0.7f));
        p.Fill(0, 7, 2, 1, C(190, 190, 195));
        p.Fill(6, 7, 2, 1, C(190, 190, 195));
        p.Dot(6, 2, C(60, 90, 200)); // pen in the pocket
        break;
    case ShirtStyle::Tunic:
        p.Fill(2, 0, 4, 1, Shade(l.shirt, 0.7f));
        if (l.shirtStyle == ShirtStyle::Tunic && l.beard) // fur trim
            for (int x = 0; x < 8; ++x) p.Dot(x, (x % 2) ? 0 : 1, l.shirt2);
        p.Fill(0, 9, 8, 1, l.shirt2);
        p.Fill(3, 9, 2, 1, l.emblemColor);
        break;
    case ShirtStyle::Panel:
        p.Fill(1, 1, 6, 6, l.shirt2);
        p.Dot(2, 6, C(230, 40, 40));
        p.Dot(3, 6, C(250, 210, 40));
        p.Dot(4, 6, C(60, 220, 80));
        p.Dot(5, 6, C(60, 200, 255));
        break;
    case ShirtStyle::Suit:
        p.Fill(3, 0, 2, 1, l.skin);
        p.Fill(3, 1, 1, 8, l.shirt2);
        p.Fill(1, 3, 2, 1, l.shirt2);
        p.Fill(0, 9, 8, 1, kBlack);
        p.Dot(4, 9, l.emblemColor);
        break;
    case ShirtStyle::Dress:
        p.Fill(2, 0, 4, 1, l.skin);
        p.Fill(0, 8, 8, 1, l.shirt2);
        for (int x = 0; x < 8; x += 2) p.Dot(x, 10, l.shirt2);
        break;
    case ShirtStyle::Checks:
        p.Fill(3, 0, 2, 1, l.skin);
        break;
    }
    // Must follow the style details, or the panel and other fills would hide the emblem.
    PaintEmblem(p, l);
    const bool dressed = l.shirtStyle == ShirtStyle::Dress || l.shirtStyle == ShirtStyle::Overalls ||
                         l.shirtStyle == ShirtStyle::Tabard;
    // These three styles bring their own lower half, so the belt and the trouser row would cut
    // through it.
    if (!dressed) {
        // Tunic and Suit already have a belt in row 9; a second one in row 10 is left out.
        if (l.shirtStyle != ShirtStyle::Tunic && l.shirtStyle != ShirtStyle::Suit) p.Fill(0, 10, 8, 1, belt);
        p.Fill(0, 11, 8, 1, l.trousers);
    }
}

void PaintBodyBack(Painter& p, const Look& l) {
    PaintShirtBase(p, l);
    if (l.shirtStyle == ShirtStyle::Overalls) {
        p.Fill(2, 0, 1, 6, l.trousers);
        p.Fill(5, 0, 1, 6, l.trousers);
        p.Fill(0, 6, 8, 6, l.trousers);
    } else if (l.shirtStyle == ShirtStyle::Tabard) {
        // The first matching branch wins, so a number is repeated on the back only when the shirt
        // is neither Overalls nor Tabard.
        p.Fill(2, 0, 4, 12, l.shirt);
    } else if (l.emblem == Emblem::Number) {
        PaintEmblem(p, l);
    } else if (l.shirtStyle == ShirtStyle::Panel) {
        p.Fill(2, 1, 4, 6, l.shirt2); // backpack
        p.Fill(3, 2, 2, 1, l.emblemColor);
    }
    // Painted after the shirt details so that the hair falls over them.
    if (l.hairStyle == HairStyle::Long) p.Fill(1, 0, 6, 3, l.hair); // hair over the shoulders
    if (l.shirtStyle != ShirtStyle::Dress && l.shirtStyle != ShirtStyle::Overalls) p.Fill(0, 11, 8, 1, l.trousers);
}

// --- Limbs.

void PaintArm(Painter& p, const Look& l) {
    // Number of rows, from the shoulder down, that show the shirt pattern; the arm is 12 rows high
    // and its last three are the hand.
    const int sleeve = l.shortSleeves ? 4 : 9;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 4; ++x) p.Dot(x, y, y < sleeve ? ShirtBase(l, x, y) : l.skin);
    // Sits in row 8, the last row of a long sleeve, just above the hand.
    if (!l.shortSleeves) p.Fill(0, 8, 4, 1, Shade(ShirtBase(l, 0, 8), 0.75f)); // cuff
    p.Fill(0, 9, 4, 3, l.shortSleeves ? l.skin : l.hands);
    if (l.shirtStyle == ShirtStyle::Tabard) p.Fill(0, 9, 4, 3, l.hands);
}

// Paints rows 0 to 8 as trousers and rows 9 to 11 as shoes. `front` is true for kLegFront and
// false for kLegSide.
void PaintLeg(Painter& p, const Look& l, bool front) {
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 4; ++x) {
            Rgba8 c = l.trousers;
            if (l.legs == LegStyle::Checks) c = ((x / 2) + (y / 2)) % 2 ? l.trousers2 : l.trousers;
            // The stripe is skipped on the front and runs down column 1 of the region shared by
            // the other upright faces.
            if (l.legs == LegStyle::Stripe && !front && x == 1) c = l.trousers2;
            p.Dot(x, y, c);
        }
    if (l.legs == LegStyle::Shorts) {
        // Rows 0 to 3 remain trousers, rows 4 and 5 show the knee and rows 6 to 8 are the sock,
        // with a white band on top.
        p.Fill(0, 4, 4, 2, l.skin);
        p.Fill(0, 6, 4, 3, l.trousers2); // socks
        p.Fill(0, 6, 4, 1, kWhite);
    } else if (l.legs == LegStyle::Skirt) {
        p.Fill(0, 0, 4, 4, l.trousers);
        p.Fill(0, 3, 4, 1, l.trousers2);
        // Bare leg from below the hem in row 3 down to the shoe.
        p.Fill(0, 4, 4, 5, l.skin);
    }
    p.Fill(0, 9, 4, 3, l.shoes);
    p.Fill(0, 9, 4, 1, Shade(l.shoes, 0.7f));
    // Drawn after the shoe; light shoes reach the cap in Shade and become full white.
    if (front) p.Fill(0, 11, 4, 1, Shade(l.shoes, 1.35f)); // toe cap
}

// Paints a complete skin without any caching. `n` must already be checked to lie in 1 to 15, as
// the table is indexed without a test; SkinTexture does that before calling.
std::shared_ptr<const engine::Texture> Paint(int n) {
    const Look& l = Looks()[static_cast<std::size_t>(n - 1)];
    // The texture starts out magenta, and pixels outside the regions, such as (24, 12), keep that
    // colour. A region added to the layout needs its own paint call here, or its face shows
    // magenta.
    auto tex = std::make_shared<engine::Texture>("Skin" + std::to_string(n), kSkinSize, kSkinSize,
                                                 Rgba8(255, 0, 255, 255));
    auto paint = [&](const Region& r, auto&& fn) {
        Painter p(*tex, r);
        fn(p);
    };
    paint(kHeadFront, [&](Painter& p) { PaintFace(p, l); });
    paint(kHeadSide, [&](Painter& p) { PaintHeadSide(p, l); });
    paint(kHeadBack, [&](Painter& p) { PaintHeadBack(p, l); });
    paint(kHeadTop, [&](Painter& p) { PaintHeadTop(p, l); });
    // The underside continues the beard, or else is slightly darker skin.
    paint(kHeadBottom, [&](Painter& p) { p.All(l.beard ? l.hair : Shade(l.skin, 0.85f)); });
    paint(kBodyFront, [&](Painter& p) { PaintBodyFront(p, l); });
    paint(kBodyBack, [&](Painter& p) { PaintBodyBack(p, l); });
    paint(kBodySide, [&](Painter& p) {
        PaintShirtBase(p, l);
        // Rows 6 to 11 continue the lower garment round the side: the tabard in its `shirt`
        // colour, the dress and overalls in the trouser colour.
        if (l.shirtStyle == ShirtStyle::Overalls || l.shirtStyle == ShirtStyle::Tabard ||
            l.shirtStyle == ShirtStyle::Dress)
            p.Fill(0, 6, 4, 6, l.shirtStyle == ShirtStyle::Tabard ? l.shirt : l.trousers);
        p.Fill(0, 11, 4, 1, l.trousers);
    });
    // Takes the pattern's first pixel as one flat colour, so shoulders and sleeve tops match the
    // corner where the pattern begins.
    paint(kBodyTop, [&](Painter& p) { p.All(ShirtBase(l, 0, 0)); });
    paint(kBodyBottom, [&](Painter& p) { p.All(l.trousers); });
    paint(kArm, [&](Painter& p) { PaintArm(p, l); });
    paint(kArmTop, [&](Painter& p) { p.All(ShirtBase(l, 0, 0)); });
    paint(kArmBottom, [&](Painter& p) { p.All(l.shortSleeves ? l.skin : l.hands); });
    paint(kLegFront, [&](Painter& p) { PaintLeg(p, l, true); });
    paint(kLegSide, [&](Painter& p) { PaintLeg(p, l, false); });
    paint(kLegTop, [&](Painter& p) { p.All(l.trousers); });
    paint(kLegBottom, [&](Painter& p) { p.All(Shade(l.shoes, 0.5f)); });
    paint(kHairPatch, [&](Painter& p) { p.All(l.hair); });
    // Uses full 255 white rather than kWhite, whose 245 would slightly darken the vertex colours
    // shown through this patch.
    paint(kPlain, [&](Painter& p) { p.All(Rgba8(255, 255, 255, 255)); });
    return tex;
}

} // namespace

std::shared_ptr<const engine::Texture> SkinTexture(int n) {
    // Checked before the lock and the cache are touched, since n - 1 is used as an index further
    // down.
    if (n < 1 || n > kSkinCount) throw std::out_of_range("no skin for character " + std::to_string(n));
    // Scenes are rebuilt at every restart; the skins are painted once per process.
    static std::mutex lock;
    // Holds a reference to each painted skin until the process ends, so callers can drop theirs
    // without causing a repaint.
    static std::array<std::shared_ptr<const engine::Texture>, kSkinCount> cache;
    // Held during painting too, so two threads asking for the same character cannot both paint it;
    // a request for another skin waits meanwhile.
    std::lock_guard guard(lock);
    auto& slot = cache[static_cast<std::size_t>(n - 1)];
    // If Paint throws, the slot stays empty and the next call tries again.
    if (!slot) slot = Paint(n);
    return slot;
}

std::string_view SkinLookName(int n) {
    // Unlike SkinTexture, a number out of range gives an empty view here instead of an exception.
    // Valid names point to string literals, so the view never goes stale.
    if (n < 1 || n > kSkinCount) return {};
    return Looks()[static_cast<std::size_t>(n - 1)].name;
}

engine::BoxUvs BodyPartUvs(BodyPart part) {
    using engine::BoxFace;
    // Starts zeroed; each case below then sets the four upright faces, the top and the bottom. A
    // new BodyPart without a case would return zeroed rectangles.
    engine::BoxUvs uvs{};
    auto set = [&](BoxFace f, const Region& r) { uvs[static_cast<std::size_t>(f)] = Uv(r); };
    switch (part) {
    case BodyPart::Head:
        set(BoxFace::PosZ, kHeadFront);
        set(BoxFace::NegZ, kHeadBack);
        set(BoxFace::PosX, kHeadSide);
        set(BoxFace::NegX, kHeadSide);
        set(BoxFace::PosY, kHeadTop);
        set(BoxFace::NegY, kHeadBottom);
        break;
    case BodyPart::Body:
        set(BoxFace::PosZ, kBodyFront);
        set(BoxFace::NegZ, kBodyBack);
        set(BoxFace::PosX, kBodySide);
        set(BoxFace::NegX, kBodySide);
        set(BoxFace::PosY, kBodyTop);
        set(BoxFace::NegY, kBodyBottom);
        break;
    case BodyPart::Arm:
        for (BoxFace f : {BoxFace::PosZ, BoxFace::NegZ, BoxFace::PosX, BoxFace::NegX}) set(f, kArm);
        set(BoxFace::PosY, kArmTop);
        set(BoxFace::NegY, kArmBottom);
        break;
    case BodyPart::Leg:
        set(BoxFace::PosZ, kLegFront);
        for (BoxFace f : {BoxFace::NegZ, BoxFace::PosX, BoxFace::NegX}) set(f, kLegSide);
        set(BoxFace::PosY, kLegTop);
        set(BoxFace::NegY, kLegBottom);
        break;
    }
    return uvs;
}

// Builds the box on the first request for a given part, size and centre, and hands out the same
// mesh afterwards.
std::shared_ptr<const engine::Mesh> BodyPartMesh(BodyPart part, const glm::vec3& size, const glm::vec3& center) {
    using Key = std::tuple<int, float, float, float, float, float, float>;
    static std::mutex lock;
    // Entries are never removed, so callers should stick to a small set of sizes; one that changes
    // continuously would add a mesh per value.
    static std::map<Key, std::shared_ptr<const engine::Mesh>> cache;
    // The floats are compared exactly, so sizes that differ by a rounding error get separate
    // meshes. None may be NaN, which would break the ordering the map relies on.
    const Key key{static_cast<int>(part), size.x, size.y, size.z, center.x, center.y, center.z};
    std::lock_guard guard(lock);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    auto mesh = std::make_shared<engine::Mesh>();
    // AddBox takes two opposite corners: size 2 around centre 1 runs from 0 to 2 on that axis. The
    // white vertex colour leaves the skin's own colours unchanged.
    mesh->AddBox(center - size * 0.5f, center + size * 0.5f, glm::vec4(1.0f), BodyPartUvs(part));
    return cache.emplace(key, std::move(mesh)).first->second;
}

engine::UvRect SkinPlainUv() { return Uv(kPlain); }
// The patch holds `hair` as it stands in the Look, so for a helmet, hood or cap it is the colour
// of the headgear.
engine::UvRect SkinHairUv() { return Uv(kHairPatch); }

} // namespace content

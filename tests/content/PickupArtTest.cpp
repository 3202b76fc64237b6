#include "content/PickupArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include <glm/geometric.hpp>

#include "content/ObstacleArt.h"
#include "pickups/CollectibleCatalogue.h"
#include "pickups/itemAbsorb.h"
#include "platform/Log.h"

namespace {

using Colour = std::tuple<int, int, int, int>;

Colour Key(engine::Rgba8 c) {
    return {c.r, c.g, c.b, c.a};
}

Colour Key(const glm::vec4& c) {
    auto b = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

std::set<Colour> OpaqueColours(const engine::Texture& t) {
    std::set<Colour> out;
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x)
            if (t.GetPixel(x, y).a == 255) out.insert(Key(t.GetPixel(x, y)));
    return out;
}

int TransparentCount(const engine::Texture& t) {
    int n = 0;
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x)
            n += t.GetPixel(x, y).a == 0 ? 1 : 0;
    return n;
}

bool SameMesh(const engine::Mesh& a, const engine::Mesh& b) {
    return a.positions == b.positions && a.colors == b.colors && a.indices == b.indices;
}

std::vector<std::string_view> ExpectedTags() {
    std::vector<std::string_view> tags = {"Coin", "Magnet", "Fly",    "Plane",
                                          "Bots", "Star",   "Potato", "GoldPack"};
    for (const CollectibleRow& row : CollectibleCatalogue::Rows())
        tags.push_back(row.tag);
    return tags;
}

// Every tag the pickup handler reacts to has its own model and icon: a valid mesh of pickup size
// centred on the origin and a 16 x 16 icon with a transparent background, several colours and
// the same colours as its model. Repeated calls share the same objects.
TEST(PickupArtTest, EveryPickupTagHasAModelAndAMatchingIcon) {
    std::vector<std::string_view> expected = ExpectedTags();
    std::vector<std::string_view> known = content::KnownPickupTags();
    std::sort(expected.begin(), expected.end());
    std::sort(known.begin(), known.end());
    EXPECT_EQ(known, expected);

    for (std::string_view tag : content::KnownPickupTags()) {
        SCOPED_TRACE(std::string(tag));
        EXPECT_TRUE(content::IsKnownPickupTag(tag));
        auto mesh = content::PickupMesh(tag);
        auto icon = content::PickupIcon(tag);
        ASSERT_NE(mesh, nullptr);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(mesh, content::PickupMesh(tag));
        EXPECT_EQ(icon, content::PickupIcon(tag));

        EXPECT_TRUE(mesh->IsValid());
        EXPECT_GE(mesh->vertexCount(), 24u * 5u) << "a model of several boxes";
        const engine::Aabb b = mesh->bounds();
        const glm::vec3 size = b.max - b.min;
        const float across = std::max(size.x, size.y);
        EXPECT_LE(across, tag == "Coin" ? 0.5f + 1e-4f : 0.6f + 1e-4f);
        EXPECT_GE(across, 0.35f);
        EXPECT_GT(size.z, 0.05f) << "has depth";
        EXPECT_LE(size.z, across);
        const glm::vec3 centre = (b.min + b.max) * 0.5f;
        EXPECT_LT(glm::length(centre), 1e-4f);

        EXPECT_EQ(icon->width(), content::kPickupIconSize);
        EXPECT_EQ(icon->height(), content::kPickupIconSize);
        EXPECT_EQ(icon->name(), "PickupIcon:" + std::string(tag));
        const int transparent = TransparentCount(*icon);
        EXPECT_GE(transparent, 40);
        EXPECT_LE(transparent, 256 - 40);
        const std::set<Colour> iconColours = OpaqueColours(*icon);
        EXPECT_GE(iconColours.size(), 4u) << "outline plus at least three colours";
        for (const glm::vec4& c : mesh->colors)
            EXPECT_TRUE(iconColours.count(Key(c))) << "model colour not in icon";
    }
}

// The coin keeps its outline and thickness: 14 of its 16 pixels across, 0.5 units for all 16,
// and two pixels of half-depth (one, plus one for the raised rim and mark).
TEST(PickupArtTest, CoinModelKeepsItsSize) {
    const engine::Aabb b = content::PickupMesh("Coin")->bounds();
    const float px = 0.5f / 16.0f;
    EXPECT_EQ(b.min, glm::vec3(-7.0f * px, -7.0f * px, -2.0f * px));
    EXPECT_EQ(b.max, glm::vec3(7.0f * px, 7.0f * px, 2.0f * px));
}

// No two kinds look alike: models and icons differ pairwise, and none is the placeholder.
TEST(PickupArtTest, KindsArePairwiseDifferent) {
    std::vector<std::string_view> tags = content::KnownPickupTags();
    tags.push_back("NotAPickup");
    engine::LogCapture quiet;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        for (std::size_t j = i + 1; j < tags.size(); ++j) {
            SCOPED_TRACE(std::string(tags[i]) + " / " + std::string(tags[j]));
            EXPECT_FALSE(SameMesh(*content::PickupMesh(tags[i]), *content::PickupMesh(tags[j])));
            EXPECT_NE(content::PickupIcon(tags[i])->pixels(), content::PickupIcon(tags[j])->pixels());
        }
    }
}

// A tag without art gets the one shared placeholder, and the log names the tag once. Tags
// compare exactly: a different case or a trailing space is unknown.
TEST(PickupArtTest, UnknownTagsGetTheLoggedPlaceholder) {
    engine::LogCapture log;
    const auto mesh = content::PickupMesh("Banana");
    const auto icon = content::PickupIcon("Banana");
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(mesh->IsValid());
    EXPECT_EQ(icon->name(), "PickupIcon:?");
    EXPECT_EQ(log.Count("no pickup art for tag \"Banana\"; drawing the placeholder"), 1);
    for (std::string_view other : {"coin", "Star ", "", "Rub4"}) {
        SCOPED_TRACE(std::string(other));
        EXPECT_FALSE(content::IsKnownPickupTag(other));
        EXPECT_EQ(content::PickupMesh(other), mesh);
        EXPECT_EQ(content::PickupIcon(other), icon);
    }
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 5);
}

// Every picture slot of the pickup handler gets a picture: the collectible effect slots the icon
// of their catalogue row's kind (two are spelt unlike their tags), the power-up and life slots
// their kinds' icons, the timer slots rings that leave the middle clear for the icon beneath.
TEST(PickupArtTest, EveryPictureSlotOfThePickupHandlerIsFilled) {
    for (std::string_view slot : itemAbsorb::TextureFieldNames()) {
        SCOPED_TRACE(std::string(slot));
        EXPECT_NE(content::PictureForSlot(slot), nullptr);
    }
    for (const CollectibleRow& row : CollectibleCatalogue::Rows()) {
        SCOPED_TRACE(std::string(row.tag));
        EXPECT_EQ(content::PictureForSlot(row.effectIcon), content::PickupIcon(row.tag));
    }
    const std::pair<std::string_view, std::string_view> kinds[] = {
        {"lifeEffectIco", "Potato"}, {"bagGold", "GoldPack"}, {"magnetIco", "Magnet"},
        {"koverIco", "Fly"},         {"botIco", "Bots"},      {"starIco", "Star"}};
    for (const auto& [slot, tag] : kinds)
        EXPECT_EQ(content::PictureForSlot(slot), content::PickupIcon(tag)) << slot;

    const std::pair<std::string_view, std::string_view> timers[] = {
        {"mLoad", "Magnet"}, {"kvLoad", "Fly"}, {"bLoad", "Bots"}, {"sLoad", "Star"}};
    std::set<std::vector<std::uint8_t>> ringPixels;
    for (const auto& [slot, tag] : timers) {
        SCOPED_TRACE(std::string(slot));
        auto ring = content::PictureForSlot(slot);
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(ring, content::PowerUpTimerRing(tag));
        const int n = ring->width();
        EXPECT_EQ(n, content::kTimerRingSize);
        EXPECT_EQ(ring->GetPixel(n / 2, n / 2).a, 0) << "middle clear";
        EXPECT_EQ(ring->GetPixel(n / 2, n / 4).a, 0) << "clear over the icon";
        EXPECT_EQ(ring->GetPixel(0, 0).a, 0) << "corner outside the ring";
        EXPECT_EQ(ring->GetPixel(n / 2, 1).a, 255) << "ring at the bottom";
        EXPECT_EQ(ring->GetPixel(n - 2, n / 2).a, 255) << "ring at the right";
        ringPixels.insert(ring->pixels());
    }
    EXPECT_EQ(ringPixels.size(), 4u) << "each power-up's ring in its own colour";
    EXPECT_EQ(content::PowerUpTimerRing("Plane"), nullptr);
    EXPECT_EQ(content::PictureForSlot("noSuchIco"), nullptr);
    EXPECT_EQ(content::PictureForSlot("MagnetIco"), nullptr);
}

// The colour of the nearest triangle facing a ray along z through (x, y), from the front
// (towards +z, as the run's camera looks at a pickup) or from the back; none if it misses.
std::optional<Colour> SeenAlongZ(const engine::Mesh& m, float x, float y, bool fromFront) {
    const float dir = fromFront ? 1.0f : -1.0f;
    std::optional<Colour> best;
    float bestZ = 0.0f;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        if (m.normals[m.indices[t]].z * dir >= 0.0f) continue;
        const glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                        c = m.positions[m.indices[t + 2]];
        auto edge = [&](const glm::vec3& p, const glm::vec3& q) {
            return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
        };
        const float e0 = edge(a, b), e1 = edge(b, c), e2 = edge(c, a);
        const bool in = (e0 >= 0.0f && e1 >= 0.0f && e2 >= 0.0f) || (e0 <= 0.0f && e1 <= 0.0f && e2 <= 0.0f);
        if (!in) continue;
        const float z = a.z; // faces along z lie flat
        if (!best || z * dir < bestZ * dir) {
            best = Key(m.colors[m.indices[t]]);
            bestZ = z;
        }
    }
    return best;
}

} // namespace

// Seen from the front or the back, as the run's camera sees pickups, a slab stand-in shows every
// pixel of the drawing in the model's colour: rays through the centre of each voxel column meet
// the same colour on both, or miss both. (The coin's prism lays its edge and inner disc as
// convex hulls, which round off the corners of the pixel steps.)
TEST(PickupArtTest, FarStandInsShowTheDrawingFromFrontAndBack) {
    int slabs = 0;
    for (std::string_view tag : content::KnownPickupTags()) {
        SCOPED_TRACE(std::string(tag));
        const auto mesh = content::PickupMesh(tag);
        if (!mesh->farMesh || tag == "Coin") continue;
        const engine::Aabb box = mesh->bounds();
        const float v = mesh->farDetail * 0.5f; // a slab's detail is two voxels
        int differ = 0;
        for (bool front : {true, false}) {
            for (float y = box.min.y + v * 0.5f; y < box.max.y; y += v) {
                for (float x = box.min.x + v * 0.5f; x < box.max.x; x += v) {
                    const auto want = SeenAlongZ(*mesh, x, y, front),
                               got = SeenAlongZ(*mesh->farMesh, x, y, front);
                    if (want != got && ++differ <= 3)
                        ADD_FAILURE() << (front ? "front" : "back") << " at (" << x << ", " << y << ")";
                }
            }
        }
        EXPECT_EQ(differ, 0);
        ++slabs;
    }
    EXPECT_GE(slabs, 10) << "the pickups beside the coin have stand-ins";
}

// A model with a far stand-in gets one worth drawing: valid, a fifth fewer triangles or more
// (half for the prism of a round, flat drawing), the model's own extents across (the prism may
// stand a voxel prouder, a slab stands inside the relief), only the model's colours, and the
// contact shadow of a grounded pickup on both. The coin, the most drawn model, has one.
TEST(PickupArtTest, FarStandInsKeepOutlineAndColours) {
    const float px = 0.5f / 16.0f;
    int withStandIn = 0;
    for (std::string_view tag : content::KnownPickupTags()) {
        SCOPED_TRACE(std::string(tag));
        const auto mesh = content::PickupMesh(tag);
        if (!mesh->farMesh) continue;
        ++withStandIn;
        const engine::Mesh& far = *mesh->farMesh;
        ASSERT_TRUE(far.IsValid());
        EXPECT_GT(mesh->farDetail, 0.0f);
        EXPECT_LE(far.triangleCount() * 5, mesh->triangleCount() * 4);
        if (tag == "Coin") {
            EXPECT_LE(far.triangleCount() * 2, mesh->triangleCount());
        }
        const engine::Aabb a = mesh->bounds(), b = far.bounds();
        for (int axis = 0; axis < 2; ++axis) {
            EXPECT_FLOAT_EQ(b.min[axis], a.min[axis]);
            EXPECT_FLOAT_EQ(b.max[axis], a.max[axis]);
        }
        if (tag == "Coin") {
            EXPECT_LE(b.max.z, a.max.z + px);
            EXPECT_GE(b.max.z, a.max.z);
            EXPECT_GE(b.min.z, a.min.z - px);
            EXPECT_LE(b.min.z, a.min.z);
        } else {
            // A slab stands as the model's edge does, inside the model's relief.
            EXPECT_LE(b.max.z, a.max.z);
            EXPECT_GE(b.min.z, a.min.z);
            EXPECT_GT(b.max.z, 0.0f);
        }
        std::set<Colour> full, stand;
        for (const glm::vec4& c : mesh->colors)
            full.insert(Key(c));
        for (const glm::vec4& c : far.colors)
            stand.insert(Key(c));
        EXPECT_TRUE(std::includes(full.begin(), full.end(), stand.begin(), stand.end()));
        EXPECT_EQ(stand, full) << "every colour of the model shows on the stand-in";
    }
    EXPECT_GE(withStandIn, 1);

    // A coin on the ground keeps its contact shadow from afar too.
    const auto coin = content::PickupMesh("Coin");
    ASSERT_TRUE(coin->farMesh);
    const auto grounded = content::WithContactShadow(coin, 0.5f, 0.18f, glm::vec4(0.3f, 0.3f, 0.3f, 1.0f));
    ASSERT_TRUE(grounded->farMesh);
    EXPECT_EQ(grounded->farDetail, coin->farDetail);
    const std::size_t spot = grounded->triangleCount() - coin->triangleCount();
    EXPECT_GT(spot, 0u);
    EXPECT_EQ(grounded->farMesh->triangleCount(), coin->farMesh->triangleCount() + spot);
    EXPECT_EQ(grounded->farMesh->bounds().min.y, grounded->bounds().min.y);
}

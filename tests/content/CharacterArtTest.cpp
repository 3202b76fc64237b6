// Covers src/content/SkinArt.cpp, src/content/AccessoryArt.cpp, src/content/EffectArt.cpp.
#include "content/AccessoryArt.h"
#include "content/EffectArt.h"
#include "content/SkinArt.h"

#include <gtest/gtest.h>

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace {

using content::BodyPart;

engine::Rgba8 At(const engine::Texture& t, glm::vec2 uv) {
    const int x = std::clamp(static_cast<int>(std::floor(uv.x * static_cast<float>(t.width()))), 0, t.width() - 1);
    const int y = std::clamp(static_cast<int>(std::floor(uv.y * static_cast<float>(t.height()))), 0, t.height() - 1);
    return t.GetPixel(x, y);
}

// Every texel a face of `part` reads, by walking its rectangle in texel steps.
std::vector<glm::ivec2> TexelsOf(BodyPart part, int size) {
    std::vector<glm::ivec2> out;
    for (const engine::UvRect& r : content::BodyPartUvs(part)) {
        const int x0 = static_cast<int>(std::floor(r.min.x * static_cast<float>(size)));
        const int x1 = static_cast<int>(std::floor(r.max.x * static_cast<float>(size)));
        const int y0 = static_cast<int>(std::floor(r.min.y * static_cast<float>(size)));
        const int y1 = static_cast<int>(std::floor(r.max.y * static_cast<float>(size)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) out.push_back({x, y});
    }
    return out;
}

std::vector<glm::ivec2> FigureTexels() {
    std::vector<glm::ivec2> all;
    for (BodyPart p : {BodyPart::Head, BodyPart::Body, BodyPart::Arm, BodyPart::Leg}) {
        auto t = TexelsOf(p, content::kSkinSize);
        all.insert(all.end(), t.begin(), t.end());
    }
    return all;
}

using Colour = std::tuple<int, int, int, int>;
Colour Key(engine::Rgba8 c) { return {c.r, c.g, c.b, c.a}; }

// The figure reads only painted, opaque texels, each skin has a palette of its own, and any two
// skins differ over a good part of the figure, so no two characters look alike.
TEST(CharacterArtTest, FifteenSkinsArePaintedColourfulAndPairwiseDistinct) {
    const std::vector<glm::ivec2> texels = FigureTexels();
    ASSERT_FALSE(texels.empty());
    std::vector<std::shared_ptr<const engine::Texture>> skins;
    std::set<std::string_view> names;
    for (int n = 1; n <= content::kSkinCount; ++n) {
        SCOPED_TRACE(n);
        auto skin = content::SkinTexture(n);
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(skin, content::SkinTexture(n)) << "painted once and shared";
        EXPECT_EQ(skin->width(), content::kSkinSize);
        std::set<Colour> palette;
        for (glm::ivec2 t : texels) {
            const engine::Rgba8 c = skin->GetPixel(t.x, t.y);
            EXPECT_EQ(c.a, 255);
            EXPECT_FALSE(c.r == 255 && c.g == 0 && c.b == 255) << "unpainted texel " << t.x << "," << t.y;
            palette.insert(Key(c));
        }
        EXPECT_GE(palette.size(), 7u);
        names.insert(content::SkinLookName(n));
        skins.push_back(skin);
    }
    EXPECT_EQ(names.size(), 15u);
    for (std::size_t a = 0; a < skins.size(); ++a) {
        for (std::size_t b = a + 1; b < skins.size(); ++b) {
            int differ = 0;
            for (glm::ivec2 t : texels) differ += skins[a]->GetPixel(t.x, t.y) != skins[b]->GetPixel(t.x, t.y);
            EXPECT_GT(differ, static_cast<int>(texels.size()) / 4) << "skins " << a + 1 << " and " << b + 1;
        }
    }
}

TEST(CharacterArtTest, SkinNumbersOutsideTheRangeAreRefused) {
    for (int n : {0, -1, 16}) {
        EXPECT_THROW(content::SkinTexture(n), std::out_of_range) << n;
        EXPECT_TRUE(content::SkinLookName(n).empty()) << n;
    }
}

// The figure's face regions sit where the figure's boxes read them: the head's front shows
// eyes (colours other than the face's skin on the eye row), which a wrong face mapping loses.
TEST(CharacterArtTest, TheHeadFrontShowsAFaceWithEyes) {
    const engine::UvRect front = content::BodyPartUvs(BodyPart::Head)[static_cast<std::size_t>(engine::BoxFace::PosZ)];
    for (int n = 1; n <= content::kSkinCount; ++n) {
        SCOPED_TRACE(n);
        auto skin = content::SkinTexture(n);
        // Row 4 of 8 from the top of the face; the cheek at column 0..7 varies with the look,
        // so compare the eye columns against the face's own middle (the nose) column.
        const float v = front.max.y - (4.5f / 8.0f) * (front.max.y - front.min.y);
        auto u = [&](float col) { return front.min.x + (col + 0.5f) / 8.0f * (front.max.x - front.min.x); };
        const engine::Rgba8 nose = At(*skin, {u(3.0f), v});
        int eyes = 0;
        for (float col : {1.0f, 2.0f, 5.0f, 6.0f}) eyes += At(*skin, {u(col), v}) != nose;
        EXPECT_GE(eyes, 2);
    }
}

// Accessories are handed the character's skin: their texture coordinates must land on the skin's
// white patch (or, for the hair, on its hair patch) whatever the character.
TEST(CharacterArtTest, AccessoriesAreValidVoxelModelsThatKeepTheirColoursOnAnySkin) {
    using content::AccessoryKind;
    for (AccessoryKind k : {AccessoryKind::Crook, AccessoryKind::Cap, AccessoryKind::Glasses, AccessoryKind::Hair,
                            AccessoryKind::Sword}) {
        SCOPED_TRACE(static_cast<int>(k));
        auto mesh = content::AccessoryMesh(k);
        ASSERT_NE(mesh, nullptr);
        EXPECT_TRUE(mesh->IsValid());
        EXPECT_GE(mesh->vertexCount(), 24u * 3u) << "several boxes";
        EXPECT_EQ(mesh, content::AccessoryMesh(k));
        const engine::Aabb b = mesh->bounds();
        const glm::vec3 extent = b.max - b.min;
        EXPECT_LT(std::max({extent.x, extent.y, extent.z}), 1.6f) << "an accessory, not scenery";
        for (int n = 1; n <= content::kSkinCount; ++n) {
            auto skin = content::SkinTexture(n);
            const engine::Rgba8 hair = At(*skin, (content::SkinHairUv().min + content::SkinHairUv().max) * 0.5f);
            for (glm::vec2 uv : mesh->uvs) {
                const engine::Rgba8 c = At(*skin, uv);
                if (k == AccessoryKind::Hair) {
                    ASSERT_EQ(c, hair) << "skin " << n;
                } else {
                    ASSERT_EQ(c, engine::Rgba8(255, 255, 255, 255)) << "skin " << n;
                }
            }
        }
    }
}

TEST(CharacterArtTest, EffectAndCreatureModelsAreValidAndMultiColoured) {
    using content::EffectKind;
    struct Case {
        const char* name;
        std::shared_ptr<const engine::Mesh> mesh;
        float minExtent; // the largest side at least this long, so it reads at phone size
    };
    const Case cases[] = {
        {"death", content::EffectMesh(EffectKind::Death), 0.8f},
        {"shield", content::EffectMesh(EffectKind::Shield), 2.0f},
        {"magnet", content::EffectMesh(EffectKind::Magnet), 0.45f},
        {"boot", content::EffectMesh(EffectKind::Boot), 0.3f},
        {"jetpack", content::EffectMesh(EffectKind::Jetpack), 0.5f},
        {"plane", content::EffectMesh(EffectKind::Plane), 2.3f},
        {"sparkle", content::SparkleMesh({1.0f, 0.9f, 0.2f, 1.0f}), 0.4f},
        {"chaser", content::ChaserMesh(), 0.8f},
        {"mammoth", content::MammothBodyMesh(), 3.0f},
        {"trunk", content::MammothTrunkMesh(), 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.mesh, nullptr);
        EXPECT_TRUE(c.mesh->IsValid());
        EXPECT_GT(c.mesh->triangleCount(), 12u * 2u);
        std::set<Colour> colours;
        for (const glm::vec4& v : c.mesh->colors) {
            EXPECT_EQ(v.a, 1.0f) << "the world pass discards translucent fragments";
            colours.insert({static_cast<int>(v.r * 255), static_cast<int>(v.g * 255), static_cast<int>(v.b * 255), 255});
        }
        EXPECT_GE(colours.size(), 2u);
        const glm::vec3 e = c.mesh->bounds().max - c.mesh->bounds().min;
        EXPECT_GE(std::max({e.x, e.y, e.z}), c.minExtent);
    }
    EXPECT_EQ(content::SparkleMesh({1, 0, 0, 1}), content::SparkleMesh({1, 0, 0, 1}));
    EXPECT_NE(content::SparkleMesh({1, 0, 0, 1}), content::SparkleMesh({0, 1, 0, 1}));
}

// The shield is an open cage: looking through its middle from behind, most of the view is clear,
// so the character inside stays visible.
TEST(CharacterArtTest, TheShieldBubbleLeavesTheCharacterVisible) {
    auto mesh = content::EffectMesh(content::EffectKind::Shield);
    // Share of a 0.6 x 1.2 window around the character's middle, seen along z, that a face in
    // the back half of the bubble covers.
    auto cross = [](glm::vec2 a, glm::vec2 b, glm::vec2 p) {
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    };
    int covered = 0, total = 0;
    for (float x = -0.3f; x <= 0.3f; x += 0.02f) {
        for (float y = -0.6f; y <= 0.6f; y += 0.02f) {
            ++total;
            const glm::vec2 p(x, y);
            for (std::size_t t = 0; t < mesh->indices.size(); t += 3) {
                const glm::vec3 &a = mesh->positions[mesh->indices[t]],
                                &b = mesh->positions[mesh->indices[t + 1]],
                                &c = mesh->positions[mesh->indices[t + 2]];
                if (std::max({a.z, b.z, c.z}) >= 0.0f) continue;
                const float d0 = cross(a, b, p), d1 = cross(b, c, p), d2 = cross(c, a, p);
                const bool in = (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
                if (in && cross(a, b, c) != 0.0f) {
                    ++covered;
                    break;
                }
            }
        }
    }
    EXPECT_LT(covered * 3, total) << covered << " of " << total;
    EXPECT_GT(covered, 0);
}

TEST(CharacterArtTest, BodyPartMeshesAreSharedPerShapeAndReadTheirOwnRegions) {
    auto a = content::BodyPartMesh(BodyPart::Head, glm::vec3(0.36f));
    EXPECT_EQ(a, content::BodyPartMesh(BodyPart::Head, glm::vec3(0.36f)));
    EXPECT_NE(a, content::BodyPartMesh(BodyPart::Body, glm::vec3(0.36f)));
    EXPECT_NE(a, content::BodyPartMesh(BodyPart::Head, glm::vec3(0.36f), {0.0f, 0.1f, 0.0f}));
    EXPECT_TRUE(a->IsValid());
    EXPECT_EQ(a->bounds().max, glm::vec3(0.18f));
    // No two parts read the same texels: a shirt never shows up on a face.
    const BodyPart parts[] = {BodyPart::Head, BodyPart::Body, BodyPart::Arm, BodyPart::Leg};
    for (std::size_t i = 0; i < 4; ++i) {
        for (std::size_t j = i + 1; j < 4; ++j) {
            auto ti = TexelsOf(parts[i], content::kSkinSize), tj = TexelsOf(parts[j], content::kSkinSize);
            for (glm::ivec2 t : ti)
                EXPECT_EQ(std::count(tj.begin(), tj.end(), t), 0) << i << " and " << j << " share " << t.x << "," << t.y;
        }
    }
}

} // namespace

/*
 * Builds small wearable models out of coloured boxes and says where each one sits on its wearer.
 * Each builder fills a Voxels with boxes around the model's own origin and returns the mesh made
 * from them. AccessoryMesh picks the builder for a kind the first time it is asked for and keeps
 * the result in a cache shared by later callers. AccessoryPlace gives the matching offset and turn
 * separately, so moving a model on the body needs no change to its boxes.
 */
#include "content/AccessoryArt.h"

#include <array>
#include <mutex>

#include <glm/vec4.hpp>

#include "content/SkinArt.h"
#include "content/VoxelMesher.h"

namespace content {

namespace {

// Collects boxes given by centre and size, all reading one texture rectangle; the mesh keeps
// only their outside.
struct Voxels {
    VoxelMesher mesher;
    engine::UvRect uv;
    void Box(const glm::vec3& centre, const glm::vec3& size, const glm::vec4& colour) {
        // The mesher takes opposite corners, so half the size goes to each side: centre y 0.67
        // with height 0.05 spans 0.645 to 0.695.
        mesher.AddBox(centre - size * 0.5f, centre + size * 0.5f, colour, uv);
    }
    engine::Mesh Mesh() const { return mesher.Build(); }
};

constexpr glm::vec4 kWood{0.55f, 0.36f, 0.18f, 1.0f};
constexpr glm::vec4 kDarkWood{0.38f, 0.24f, 0.12f, 1.0f};
constexpr glm::vec4 kRim{0.12f, 0.12f, 0.14f, 1.0f};
constexpr glm::vec4 kSteel{0.82f, 0.85f, 0.9f, 1.0f};
constexpr glm::vec4 kGoldTone{0.95f, 0.75f, 0.15f, 1.0f};

engine::Mesh Crook() {
    Voxels v{{}, SkinPlainUv()};
    v.Box({0.0f, 0.0f, 0.0f}, {0.05f, 1.2f, 0.05f}, kWood);         // staff, -0.6 .. 0.6
    v.Box({0.0f, 0.0f, 0.0f}, {0.07f, 0.12f, 0.07f}, kDarkWood);    // grip
    v.Box({0.0f, 0.67f, 0.07f}, {0.05f, 0.05f, 0.19f}, kWood);      // over the top
    v.Box({0.0f, 0.58f, 0.17f}, {0.05f, 0.14f, 0.05f}, kWood);      // down the front
    v.Box({0.0f, 0.5f, 0.14f}, {0.05f, 0.04f, 0.05f}, kDarkWood);   // the hook's tip curls in
    return v.Mesh();
}

engine::Mesh Cap() {
    Voxels v{{}, SkinPlainUv()};
    const glm::vec4 tweed{0.45f, 0.4f, 0.28f, 1.0f}, band{0.3f, 0.26f, 0.18f, 1.0f};
    v.Box({0.0f, 0.02f, -0.01f}, {0.4f, 0.08f, 0.4f}, tweed);
    v.Box({0.0f, -0.015f, 0.0f}, {0.41f, 0.025f, 0.41f}, band);
    // The tint scales only the colour; alpha is multiplied by 1 and stays opaque.
    v.Box({0.0f, 0.065f, -0.02f}, {0.34f, 0.03f, 0.32f}, tweed * glm::vec4(0.9f, 0.9f, 0.9f, 1.0f));
    v.Box({0.0f, -0.02f, 0.26f}, {0.36f, 0.03f, 0.14f}, band); // peak
    v.Box({0.0f, 0.09f, -0.02f}, {0.06f, 0.03f, 0.06f}, band); // button
    return v.Mesh();
}

engine::Mesh Glasses() {
    Voxels v{{}, SkinPlainUv()};
    for (float sx : {-0.09f, 0.09f}) {
        v.Box({sx, 0.045f, 0.0f}, {0.13f, 0.02f, 0.02f}, kRim);
        v.Box({sx, -0.045f, 0.0f}, {0.13f, 0.02f, 0.02f}, kRim);
        v.Box({sx - 0.055f, 0.0f, 0.0f}, {0.02f, 0.09f, 0.02f}, kRim);
        v.Box({sx + 0.055f, 0.0f, 0.0f}, {0.02f, 0.09f, 0.02f}, kRim);
        // A glint in the corner; the eyes show through the rest of the lens.
        v.Box({sx + 0.03f, 0.02f, 0.0f}, {0.025f, 0.025f, 0.01f}, {0.85f, 0.95f, 1.0f, 1.0f});
        // The glint above keeps the same offset on both lenses, but the temples are mirrored, so
        // the sign of sx picks the side.
        v.Box({sx > 0.0f ? 0.19f : -0.19f, 0.03f, -0.1f}, {0.02f, 0.02f, 0.21f}, kRim); // temples
    }
    v.Box({0.0f, 0.02f, 0.0f}, {0.06f, 0.02f, 0.02f}, kRim); // bridge
    return v.Mesh();
}

engine::Mesh Hair() {
    // Unlike the other models, hair reads the hair rectangle of the skin texture, and its box
    // colours are only white and grey.
    Voxels v{{}, SkinHairUv()};
    const glm::vec4 hair(1.0f), shade{0.78f, 0.78f, 0.78f, 1.0f};
    v.Box({0.0f, 0.205f, -0.01f}, {0.42f, 0.07f, 0.42f}, hair);        // crown
    v.Box({0.0f, -0.06f, -0.205f}, {0.42f, 0.5f, 0.06f}, hair);        // down the back
    for (float sx : {-0.2f, 0.2f}) v.Box({sx, -0.02f, -0.05f}, {0.05f, 0.42f, 0.3f}, hair); // sides
    v.Box({0.07f, 0.15f, 0.195f}, {0.26f, 0.07f, 0.04f}, hair);        // fringe, swept aside
    v.Box({-0.16f, 0.13f, 0.195f}, {0.08f, 0.1f, 0.04f}, hair);
    // Strands of two lengths at the ends, a shade darker.
    for (int i = 0; i < 5; ++i) {
        const float x = -0.17f + 0.085f * static_cast<float>(i);
        // Both lengths hang from y -0.31, where the back box ends: -0.36 + 0.05 and -0.34 + 0.03.
        // Changing a height means moving its centre too. The 0.085 step leaves a 0.005 gap between
        // strands 0.08 wide.
        v.Box({x, (i % 2) ? -0.34f : -0.36f, -0.205f}, {0.08f, (i % 2) ? 0.06f : 0.1f, 0.055f}, shade);
    }
    for (float sx : {-0.2f, 0.2f}) v.Box({sx, -0.26f, 0.0f}, {0.05f, 0.1f, 0.12f}, shade);
    return v.Mesh();
}

engine::Mesh Sword() {
    Voxels v{{}, SkinPlainUv()};
    v.Box({0.0f, -0.14f, 0.0f}, {0.07f, 0.6f, 0.02f}, kSteel);                  // blade
    // Thicker than the blade, 0.026 against 0.02, so it stands 0.003 proud of each face; any
    // thinner than the blade and it would be buried inside.
    v.Box({0.0f, -0.14f, 0.0f}, {0.02f, 0.52f, 0.026f}, glm::vec4(0.66f, 0.68f, 0.72f, 1.0f));         // fuller
    v.Box({0.0f, -0.47f, 0.0f}, {0.035f, 0.06f, 0.02f}, kSteel);                // point
    v.Box({0.0f, 0.19f, 0.0f}, {0.26f, 0.05f, 0.05f}, kGoldTone);               // guard
    v.Box({0.0f, 0.29f, 0.0f}, {0.05f, 0.15f, 0.05f}, {0.35f, 0.2f, 0.1f, 1}); // grip
    v.Box({0.0f, 0.39f, 0.0f}, {0.08f, 0.06f, 0.06f}, kGoldTone);               // pommel
    return v.Mesh();
}

} // namespace

std::shared_ptr<const engine::Mesh> AccessoryMesh(AccessoryKind kind) {
    // Scenes are rebuilt at every restart; the models are made once per process.
    static std::mutex lock;
    static std::array<std::shared_ptr<const engine::Mesh>, 5> cache;
    // Held through the building as well, so two threads asking for the same kind cannot both make
    // it or race on the slot.
    std::lock_guard guard(lock);
    // The kind's value is the index, so a new kind needs a larger array as well as a case below.
    auto& slot = cache[static_cast<std::size_t>(kind)];
    if (!slot) {
        switch (kind) {
        case AccessoryKind::Crook: slot = std::make_shared<engine::Mesh>(Crook()); break;
        case AccessoryKind::Cap: slot = std::make_shared<engine::Mesh>(Cap()); break;
        case AccessoryKind::Glasses: slot = std::make_shared<engine::Mesh>(Glasses()); break;
        case AccessoryKind::Hair: slot = std::make_shared<engine::Mesh>(Hair()); break;
        case AccessoryKind::Sword: slot = std::make_shared<engine::Mesh>(Sword()); break;
        }
    }
    // The caller shares ownership with the cache, which keeps the mesh alive after the scenes
    // using it are gone.
    return slot;
}

// The first triple is the offset, the second the turn. The crook, for example, spans y -0.6 to
// 0.695 in its own space and so -1.1 to 0.195 once placed.
AccessoryPlacement AccessoryPlace(AccessoryKind kind) {
    switch (kind) {
    case AccessoryKind::Crook: return {{0.0f, -0.5f, 0.1f}, {0.0f, 0.0f, 0.0f}}; // in the hand
    case AccessoryKind::Cap: return {{0.0f, 0.2f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    case AccessoryKind::Glasses: return {{0.0f, -0.02f, 0.195f}, {0.0f, 0.0f, 0.0f}}; // at eye height
    case AccessoryKind::Hair: return {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    case AccessoryKind::Sword: return {{0.1f, 0.0f, -0.18f}, {0.0f, 0.0f, 30.0f}}; // across the back
    }
    return {};
}

} // namespace content

/*
 * Builds small models out of coloured boxes and hands them out as shared, read-only meshes. A
 * builder fills a local Voxels with Box calls and ends with its Mesh call, which turns the boxes
 * into one engine::Mesh. The fixed models pass through Once, which keeps them in numbered slots,
 * while sparkles sit in a map keyed by colour. Both caches hold their mutex while a model is
 * built, so callers that arrive together wait and then share one mesh.
 */
#include "content/EffectArt.h"

#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <tuple>

#include "content/SkinArt.h"
#include "content/VoxelMesher.h"

namespace content {

namespace {

// Collects boxes given by centre and size; the mesh keeps only their outside. The texture
// coordinates read a skin's white patch, so a model that ends up drawn with a skin still shows
// its own colours.
struct Voxels {
    // Gathers the boxes of one model; a builder makes its own Voxels, so nothing carries over
    // between models.
    VoxelMesher mesher;
    // Turns centre and size into the two corners the mesher takes: centre y -0.17 with height 0.12
    // gives -0.23 to -0.11. Sizes must be positive, or the corners swap.
    void Box(const glm::vec3& centre, const glm::vec3& size, const glm::vec4& colour) {
        mesher.AddBox(centre - size * 0.5f, centre + size * 0.5f, colour, SkinPlainUv());
    }
    // Call this after the last Box, since the returned mesh is a separate value that later boxes
    // don't reach.
    engine::Mesh Mesh() const { return mesher.Build(); }
};

constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kYellow{1.0f, 0.88f, 0.15f, 1.0f};
constexpr glm::vec4 kSteel{0.78f, 0.8f, 0.85f, 1.0f};
constexpr glm::vec4 kDark{0.18f, 0.18f, 0.2f, 1.0f};
constexpr glm::vec4 kRed{0.9f, 0.12f, 0.12f, 1.0f};

// A plus shape along all three axes: reads as a star from any side.
void Star(Voxels& v, const glm::vec3& c, float size, const glm::vec4& colour) {
    // Bars are 22% as thick as they are long: size 0.2 gives 0.044, and the white core of 0.0704
    // stands out about 0.013 on every side of a bar.
    const float t = size * 0.22f;
    v.Box(c, {size, t, t}, colour);
    v.Box(c, {t, size, t}, colour);
    v.Box(c, {t, t, size}, colour);
    v.Box(c, glm::vec3(t * 1.6f), kWhite);
}

engine::Mesh Death() {
    Voxels v;
    for (int i = 0; i < 5; ++i) {
        // Five stars stand 72 degrees apart on a circle of radius 0.45.
        const float a = static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / 5.0f;
        // Odd stars ride at y 0.06 and even ones at -0.04, so the ring looks wobbly; with five of
        // them, stars 4 and 0 are neighbours at the same height.
        Star(v, {std::cos(a) * 0.45f, (i % 2) ? 0.06f : -0.04f, std::sin(a) * 0.45f}, 0.2f, kYellow);
    }
    return v.Mesh();
}

engine::Mesh Shield() {
    Voxels v;
    // Half extents of the globe, which is therefore 1.5 wide and 2.2 tall.
    const glm::vec3 radius{0.75f, 1.1f, 0.75f};
    const glm::vec4 glow{0.45f, 0.85f, 1.0f, 1.0f};
    const float pi = std::numbers::pi_v<float>;
    // Maps latitude and longitude in radians to the ellipsoid's surface: (0, 0) gives (0.75, 0,
    // 0), and latitude pi/2 gives the top, (0, 1.1, 0), whatever the longitude.
    auto at = [&](float lat, float lon) {
        return glm::vec3(std::cos(lat) * std::cos(lon) * radius.x, std::sin(lat) * radius.y,
                         std::cos(lat) * std::sin(lon) * radius.z);
    };
    // Rings of latitude and meridians of small cubes: an open globe the character shows through.
    for (int ring = -2; ring <= 2; ++ring) {
        // The rings lie at -60, -30, 0, 30 and 60 degrees.
        const float lat = static_cast<float>(ring) * pi / 6.0f;
        // The count shrinks with the ring's circumference to keep the cubes evenly spaced: 36 at
        // the equator, 31 at 30 degrees, 18 at 60. Rounding matters, because a cosine a hair under
        // 0.5 would truncate to 17.
        const int n = static_cast<int>(std::lround(36.0f * std::cos(lat)));
        for (int i = 0; i < n; ++i)
            v.Box(at(lat, static_cast<float>(i) * 2.0f * pi / static_cast<float>(n)), glm::vec3(0.07f),
                  ring == 0 ? kWhite : glow);
    }
    for (int m = 0; m < 8; ++m) {
        // The eight meridians are 45 degrees apart and start at 22.5.
        const float lon = static_cast<float>(m) * pi / 4.0f + pi / 8.0f;
        // Runs from -80 to 80 degrees in steps of 10, leaving out the poles, where all eight
        // meridians would put a cube on the same spot.
        for (int i = 1; i < 18; ++i) {
            const float lat = -pi / 2.0f + static_cast<float>(i) * pi / 18.0f;
            v.Box(at(lat, lon), glm::vec3(0.06f), glow);
        }
    }
    v.Box({0.0f, radius.y, 0.0f}, glm::vec3(0.1f), kWhite);
    return v.Mesh();
}

engine::Mesh Magnet() {
    Voxels v;
    // Depth shared by the red parts and poles; the tips and highlight add 0.01 to it, so their
    // front and back stand 0.005 proud instead of coinciding with the faces behind.
    const float d = 0.13f;
    v.Box({0.0f, -0.17f, 0.0f}, {0.26f, 0.12f, d}, kRed);
    // Mirrors one arm to both sides. The parts stack upwards: the prong ends at y 0.17 where the
    // pole begins, and the pole ends at 0.29 where the white tip begins.
    for (float s : {-1.0f, 1.0f}) {
        v.Box({s * 0.16f, -0.13f, 0.0f}, {0.1f, 0.12f, d}, kRed);    // the bend
        v.Box({s * 0.2f, 0.04f, 0.0f}, {0.12f, 0.26f, d}, kRed);     // prong
        v.Box({s * 0.2f, 0.23f, 0.0f}, {0.12f, 0.12f, d}, kSteel);   // pole
        v.Box({s * 0.2f, 0.3f, 0.0f}, {0.08f, 0.02f, d + 0.01f}, kWhite);
    }
    v.Box({0.0f, -0.2f, 0.0f}, {0.18f, 0.03f, d + 0.01f}, {1.0f, 0.5f, 0.5f, 1.0f}); // highlight
    return v.Mesh();
}

engine::Mesh Boot() {
    Voxels v;
    const glm::vec4 green{0.15f, 0.75f, 0.3f, 1.0f}, light{0.5f, 0.95f, 0.55f, 1.0f};
    // Wider and longer than the green upper that rests on it at y -0.04, so a white edge shows
    // around the boot.
    v.Box({0.0f, -0.06f, 0.02f}, {0.25f, 0.04f, 0.36f}, kWhite); // sole
    v.Box({0.0f, 0.02f, 0.01f}, {0.23f, 0.12f, 0.32f}, green);
    v.Box({0.0f, 0.0f, 0.18f}, {0.21f, 0.08f, 0.05f}, light); // toe cap
    v.Box({0.0f, 0.11f, -0.07f}, {0.23f, 0.07f, 0.17f}, light); // cuff
    for (float s : {-1.0f, 1.0f}) {
        // Wings on both sides, three feathers swept back.
        for (int i = 0; i < 3; ++i) {
            const float fi = static_cast<float>(i);
            // Each feather is 0.05 higher, 0.04 further back and 0.03 shorter than the last. The
            // rear ends still move back, from z -0.15 to -0.175 to -0.2, which gives the swept
            // look.
            v.Box({s * 0.13f, 0.06f + 0.05f * fi, -0.06f - 0.04f * fi}, {0.02f, 0.045f, 0.18f - 0.03f * fi}, kWhite);
        }
    }
    return v.Mesh();
}

engine::Mesh Jetpack() {
    Voxels v;
    const glm::vec4 orange{1.0f, 0.55f, 0.1f, 1.0f};
    // Lies on the +z side and sinks 0.005 into the tanks, so the pieces join without a gap.
    v.Box({0.0f, 0.0f, 0.09f}, {0.32f, 0.3f, 0.04f}, kDark); // back plate
    for (float s : {-1.0f, 1.0f}) {
        // Tanks 0.15 wide at x 0.09 to either side leave a gap of 0.03 between them.
        const float x = s * 0.09f;
        v.Box({x, 0.0f, 0.0f}, {0.15f, 0.42f, 0.15f}, kSteel);
        v.Box({x, 0.24f, 0.0f}, {0.15f, 0.06f, 0.15f}, kRed);
        v.Box({x, -0.24f, 0.0f}, {0.1f, 0.06f, 0.1f}, kDark);
        // The flame narrows downwards through yellow, orange and red, and its boxes overlap by
        // 0.005 so that it stays in one piece.
        v.Box({x, -0.31f, 0.0f}, {0.09f, 0.08f, 0.09f}, kYellow);
        v.Box({x, -0.4f, 0.0f}, {0.07f, 0.11f, 0.07f}, orange);
        v.Box({x, -0.49f, 0.0f}, {0.04f, 0.08f, 0.04f}, kRed);
    }
    return v.Mesh();
}

engine::Mesh Plane() {
    Voxels v;
    const glm::vec4 body{0.95f, 0.95f, 0.92f, 1.0f}, stripe{0.85f, 0.15f, 0.15f, 1.0f},
        glass{0.45f, 0.75f, 0.95f, 1.0f};
    v.Box({0.0f, -0.1f, -0.1f}, {0.5f, 0.3f, 2.0f}, body);           // fuselage
    v.Box({0.0f, -0.1f, 0.95f}, {0.42f, 0.26f, 0.1f}, stripe);       // nose
    v.Box({0.0f, -0.1f, 1.04f}, {0.1f, 0.1f, 0.08f}, kDark);         // hub
    // Two crossed bars in the same plane read as a propeller with four blades.
    v.Box({0.0f, -0.1f, 1.09f}, {0.07f, 0.8f, 0.03f}, kDark);        // propeller
    v.Box({0.0f, -0.1f, 1.09f}, {0.8f, 0.07f, 0.03f}, kDark);
    v.Box({0.0f, 0.12f, 0.55f}, {0.44f, 0.16f, 0.06f}, glass);       // windscreen
    v.Box({0.0f, -0.12f, 0.2f}, {2.4f, 0.06f, 0.6f}, body);          // wings
    // The wing tips are 0.01 thicker and deeper than the wing, so the stripe colour covers its
    // surface.
    for (float s : {-1.0f, 1.0f}) v.Box({s * 1.1f, -0.12f, 0.2f}, {0.2f, 0.07f, 0.61f}, stripe);
    v.Box({0.0f, -0.08f, -1.0f}, {1.0f, 0.05f, 0.3f}, body);         // tailplane
    v.Box({0.0f, 0.2f, -1.0f}, {0.06f, 0.45f, 0.3f}, stripe);        // fin
    v.Box({0.0f, -0.16f, -0.1f}, {0.52f, 0.05f, 2.0f}, stripe);      // side stripe
    return v.Mesh();
}

// The long arms lie in the xy plane and the z arm is less than half their length, so it shows four
// points when seen along z.
engine::Mesh Sparkle(const glm::vec4& colour) {
    Voxels v;
    v.Box(glm::vec3(0.0f), {0.42f, 0.08f, 0.08f}, colour);
    v.Box(glm::vec3(0.0f), {0.08f, 0.42f, 0.08f}, colour);
    v.Box(glm::vec3(0.0f), {0.08f, 0.08f, 0.2f}, colour);
    // Averages all four components with white: (1, 0, 0, 1) becomes (1, 0.5, 0.5, 1).
    v.Box(glm::vec3(0.0f), {0.2f, 0.2f, 0.1f}, (colour + kWhite) * 0.5f); // a paler halo round the core
    v.Box(glm::vec3(0.0f), glm::vec3(0.13f), kWhite);
    return v.Mesh();
}

engine::Mesh Chaser() {
    // Hunched and short: from the run camera the line of sight to the runner's feet passes over
    // its head while it follows 1.5 units behind.
    Voxels v;
    const glm::vec4 skin{0.45f, 0.66f, 0.35f, 1.0f}, shirt{0.28f, 0.36f, 0.52f, 1.0f},
        trousers{0.36f, 0.26f, 0.2f, 1.0f}, eye{1.0f, 0.15f, 0.1f, 1.0f};
    for (float s : {-1.0f, 1.0f}) {
        v.Box({s * 0.12f, -0.53f, 0.03f}, {0.17f, 0.06f, 0.24f}, kDark);   // feet
        v.Box({s * 0.12f, -0.4f, 0.0f}, {0.16f, 0.22f, 0.18f}, trousers);
        v.Box({s * 0.31f, 0.02f, 0.2f}, {0.13f, 0.13f, 0.34f}, shirt);     // arms held out
        v.Box({s * 0.31f, 0.02f, 0.43f}, {0.12f, 0.12f, 0.14f}, skin);
        // The head's front face is at z 0.3; eyes and mouth reach 0.315 and the teeth 0.32, so
        // each layer shows in front of the one behind it.
        v.Box({s * 0.08f, 0.17f, 0.305f}, {0.08f, 0.05f, 0.02f}, eye);
    }
    v.Box({0.0f, -0.26f, 0.0f}, {0.46f, 0.1f, 0.28f}, {0.29f, 0.21f, 0.16f, 1.0f});
    v.Box({0.0f, -0.06f, 0.02f}, {0.5f, 0.3f, 0.32f}, shirt);   // hunched back
    // Deeper than the shirt by 0.01, so the skin shows through on both front and back.
    v.Box({0.12f, -0.1f, 0.02f}, {0.14f, 0.1f, 0.33f}, skin);   // torn shirt
    v.Box({-0.14f, 0.02f, 0.02f}, {0.1f, 0.08f, 0.33f}, skin);
    v.Box({0.0f, 0.15f, 0.14f}, {0.34f, 0.3f, 0.32f}, skin);    // head, pushed forward
    v.Box({0.0f, 0.06f, 0.305f}, {0.16f, 0.04f, 0.02f}, kDark); // mouth
    for (float x : {-0.04f, 0.04f}) v.Box({x, 0.07f, 0.31f}, {0.03f, 0.03f, 0.02f}, kWhite);
    v.Box({0.0f, 0.31f, 0.1f}, {0.28f, 0.04f, 0.22f}, {0.2f, 0.25f, 0.15f, 1.0f}); // matted hair
    return v.Mesh();
}

engine::Mesh MammothBody() {
    Voxels v;
    const glm::vec4 fur{0.47f, 0.31f, 0.18f, 1.0f}, dark{0.32f, 0.2f, 0.11f, 1.0f},
        ivory{0.95f, 0.92f, 0.8f, 1.0f};
    v.Box({0.0f, 0.1f, -0.1f}, {1.5f, 1.3f, 2.2f}, fur);
    v.Box({0.0f, 0.85f, 0.3f}, {1.1f, 0.35f, 0.9f}, dark);      // hump
    v.Box({0.0f, -0.6f, -0.1f}, {1.56f, 0.22f, 2.1f}, dark);    // shaggy underside
    for (float sx : {-1.0f, 1.0f}) {
        for (float z : {0.65f, -0.8f}) {
            // The legs end at y -0.65, inside the dark underside that hangs to -0.71, so no gap
            // opens at the top.
            v.Box({sx * 0.45f, -1.1f, z}, {0.42f, 0.9f, 0.42f}, fur);
            v.Box({sx * 0.45f, -1.5f, z}, {0.46f, 0.1f, 0.46f}, glm::vec4(0.71f, 0.69f, 0.6f, 1.0f));
        }
        v.Box({sx * 0.5f, 0.35f, 1.1f}, {0.15f, 0.55f, 0.45f}, dark);        // ears
        v.Box({sx * 0.33f, 0.5f, 1.6f}, {0.1f, 0.1f, 0.02f}, kDark);         // eyes
        v.Box({sx * 0.3f, -0.15f, 1.75f}, {0.1f, 0.1f, 0.5f}, ivory);        // tusks
        // Stands upright at the front end of the level piece and overlaps it, which turns the tusk
        // upwards.
        v.Box({sx * 0.3f, 0.02f, 1.98f}, {0.1f, 0.3f, 0.1f}, ivory);
    }
    v.Box({0.0f, 0.35f, 1.25f}, {0.95f, 0.95f, 0.7f}, fur);    // head
    v.Box({0.0f, -0.1f, -1.25f}, {0.12f, 0.45f, 0.12f}, dark); // tail
    return v.Mesh();
}

engine::Mesh MammothTrunk() {
    Voxels v;
    // The same two colours as in MammothBody; change them together or the trunk stops matching the
    // head.
    const glm::vec4 fur{0.47f, 0.31f, 0.18f, 1.0f}, dark{0.32f, 0.2f, 0.11f, 1.0f};
    // Neighbouring boxes in the hanging part overlap by 0.03 in y while they narrow and shift
    // towards +z; the last one lies lengthwise to form the curled tip.
    v.Box({0.0f, -0.1f, 0.0f}, {0.34f, 0.36f, 0.34f}, fur);
    v.Box({0.0f, -0.42f, 0.04f}, {0.29f, 0.34f, 0.29f}, dark);
    v.Box({0.0f, -0.72f, 0.08f}, {0.25f, 0.32f, 0.25f}, fur);
    v.Box({0.0f, -0.98f, 0.14f}, {0.21f, 0.26f, 0.21f}, dark);
    v.Box({0.0f, -1.12f, 0.26f}, {0.19f, 0.12f, 0.24f}, fur);
    return v.Mesh();
}

// Builds the model of `slot` on the first request and returns the same mesh afterwards. `make` is
// ignored once the slot is full, so two builders must not share a number. Slots run from 0 to 8
// with no range check: a new model needs a new number and a larger array. `make` runs under the
// lock and must not call Once itself.
std::shared_ptr<const engine::Mesh> Once(int slot, engine::Mesh (*make)()) {
    static std::mutex lock;
    static std::array<std::shared_ptr<const engine::Mesh>, 9> cache;
    std::lock_guard guard(lock);
    auto& m = cache[static_cast<std::size_t>(slot)];
    // If `make` throws, the slot stays empty and the next call tries again.
    if (!m) m = std::make_shared<engine::Mesh>(make());
    return m;
}

} // namespace

// Ties each kind to its slot. The switch has no default, so compilers that warn about unhandled
// enumerators can point out a new kind.
std::shared_ptr<const engine::Mesh> EffectMesh(EffectKind kind) {
    switch (kind) {
    case EffectKind::Death: return Once(0, Death);
    case EffectKind::Shield: return Once(1, Shield);
    case EffectKind::Magnet: return Once(2, Magnet);
    case EffectKind::Boot: return Once(3, Boot);
    case EffectKind::Jetpack: return Once(4, Jetpack);
    case EffectKind::Plane: return Once(5, Plane);
    }
    // Reached just for a value that has no case above.
    return nullptr;
}

// Slots 6 to 8 follow on from the six that EffectMesh uses.
std::shared_ptr<const engine::Mesh> ChaserMesh() { return Once(6, Chaser); }
std::shared_ptr<const engine::Mesh> MammothBodyMesh() { return Once(7, MammothBody); }
std::shared_ptr<const engine::Mesh> MammothTrunkMesh() { return Once(8, MammothTrunk); }

// Keeps one mesh per exact colour: components are compared as floats, so two nearly equal colours
// get separate meshes, and entries stay for the life of the process. The tuple supplies the
// ordering the map needs, which glm vectors lack.
std::shared_ptr<const engine::Mesh> SparkleMesh(const glm::vec4& colour) {
    using Key = std::tuple<float, float, float, float>;
    static std::mutex lock;
    static std::map<Key, std::shared_ptr<const engine::Mesh>> cache;
    std::lock_guard guard(lock);
    const Key key{colour.r, colour.g, colour.b, colour.a};
    auto it = cache.find(key);
    // Builds on a miss and takes the iterator to the new entry, so both paths return from the same
    // place.
    if (it == cache.end()) it = cache.emplace(key, std::make_shared<engine::Mesh>(Sparkle(colour))).first;
    return it->second;
}

} // namespace content

#include "scenes/RunnerRig.h"

#include <algorithm>
#include <array>
#include <utility>

#include "content/AccessoryArt.h"
#include "content/EffectArt.h"
#include "content/PickupArt.h"
#include "content/SkinArt.h"
#include "meta/ShopMenu.h"
#include "pickups/CoinRotation.h"
#include "pickups/Magnet.h"
#include "pickups/itemAbsorb.h"
#include "platform/Animation.h"
#include "platform/AnimationClip.h"
#include "platform/CharacterController.h"
#include "platform/Collider.h"
#include "platform/DetMath.h"
#include "platform/GameObject.h"
#include "platform/Material.h"
#include "platform/Mesh.h"
#include "platform/MeshRenderer.h"
#include "platform/UiImage.h"
#include "platform/UiPanel.h"
#include "platform/UiRect.h"
#include "runner/AnimationManager.h"
#include "runner/Controller.h"
#include "runner/RaycastMount.h"
#include "scenes/CharacterFigure.h"
#include "scenes/RunAheadMount.h"
#include "scenes/SceneKit.h"
#include "scenes/ShadowOnRoad.h"
#include "scenes/SparksToCounter.h"
#include "state/Common.h"
#include "world/DestroyEffect.h"
#include "world/FX_Die.h"
#include "world/ignoreColl.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::Scene;
using engine::WrapMode;

// --- The rig: the shared character figure (see CharacterFigure.h) and what only the runner's
// poses need.
namespace rig {
using figure::kBody;
using figure::kHead;
using figure::kLegLength;
// The seated body on the plane sits this high, which puts the plane where it flies.
inline constexpr float kSeatedBodyY = 0.9f;
inline constexpr glm::vec3 kPlaneUnderBody{0.0f, -0.3f, 0.0f};
} // namespace rig

struct Pose {
    glm::vec3 body = rig::kBody;
    glm::vec3 bodyTurn{0.0f};
    glm::vec3 head = rig::kHead; // in the body's frame
    glm::vec3 armL{0.0f}, armR{0.0f}, legL{0.0f}, legR{0.0f};
};

Pose Stand() { return {}; }
Pose Stride(float swing) {
    Pose p;
    p.armL = {swing, 0, 0};
    p.armR = {-swing, 0, 0};
    p.legL = {-swing, 0, 0};
    p.legR = {swing, 0, 0};
    p.body.y = rig::kBody.y + (swing == 0.0f ? 0.04f : 0.0f);
    return p;
}
// Curled up low for the roll: leaning forward, head drawn in, legs forward along the floor and
// the arms round them.
Pose Tuck() {
    Pose p;
    p.body = {0.0f, 0.72f, 0.0f};
    p.bodyTurn = {20, 0, 0};
    p.head = {0.0f, 0.45f, 0.08f};
    p.armL = p.armR = {-60, 0, 0};
    p.legL = p.legR = {-90, 0, 0};
    return p;
}
// Sitting in the plane's cockpit: legs forward inside the fuselage, hands forward on the controls.
Pose Seated() {
    Pose p;
    p.body = {0.0f, rig::kSeatedBodyY, 0.0f};
    p.armL = {-70, 0, -5};
    p.armR = {-70, 0, 5};
    p.legL = p.legR = {-90, 0, 0};
    return p;
}
Pose ArmsUp(float legs = -30.0f) {
    Pose p;
    p.armL = {-160, 0, -10};
    p.armR = {-160, 0, 10};
    p.legL = p.legR = {legs, 0, 0};
    return p;
}
Pose Lean(float degrees, Pose p) {
    p.bodyTurn.z = degrees;
    return p;
}
Pose Fallen() {
    Pose p;
    p.body = {0.0f, 0.5f, -0.3f};
    p.bodyTurn = {-80, 0, 0};
    p.armL = {-150, 0, -30};
    p.armR = {-150, 0, 30};
    p.legL = {-10, 0, -10};
    p.legR = {-10, 0, 10};
    return p;
}

std::shared_ptr<const engine::AnimationClip> PoseClip(const std::string& name, float length, WrapMode wrap,
                                                      const std::vector<std::pair<float, Pose>>& keys) {
    auto clip = std::make_shared<engine::AnimationClip>(name, length, wrap);
    std::vector<engine::Vec3Key> body, bodyTurn, head, armL, armR, legL, legR;
    for (const auto& [t, p] : keys) {
        body.push_back({t, p.body});
        bodyTurn.push_back({t, p.bodyTurn});
        head.push_back({t, p.head});
        armL.push_back({t, p.armL});
        armR.push_back({t, p.armR});
        legL.push_back({t, p.legL});
        legR.push_back({t, p.legR});
    }
    clip->AddPositionKeys("Body", body);
    clip->AddEulerKeys("Body", bodyTurn);
    clip->AddPositionKeys("Head", head);
    clip->AddEulerKeys("ArmL", armL);
    clip->AddEulerKeys("ArmR", armR);
    clip->AddEulerKeys("LegL", legL);
    clip->AddEulerKeys("LegR", legR);
    return clip;
}

// Non-looping clips hold their last pose and keep playing (ClampForever): the routines that
// stay on a clip call Play every frame, and a stopped clip would start over.
constexpr WrapMode kHold = WrapMode::ClampForever;

struct ClipDef {
    AnimationSet AnimationManager::*field;
    std::shared_ptr<const engine::AnimationClip> clip;
    float speed;
};

std::vector<ClipDef> RunnerClips() {
    const Pose s = Stand();
    return {
        {&AnimationManager::idleAnimation, PoseClip("Idle", 1.2f, WrapMode::Loop, {{0, s}, {0.6f, Stride(0)}, {1.2f, s}}), 1},
        {&AnimationManager::idleAnimation2,
         PoseClip("Idle2", 1.5f, kHold, {{0, s}, {0.5f, ArmsUp(0)}, {1.0f, Lean(10, s)}, {1.5f, s}}), 1},
        {&AnimationManager::selectAnimation, PoseClip("Select", 1.0f, kHold, {{0, s}, {0.5f, ArmsUp(-20)}, {1.0f, s}}), 1},
        // Played at Controller.speed × 0.35: about one stride pair per half second at the start.
        {&AnimationManager::runAnimation,
         PoseClip("Run", 0.6f, WrapMode::Loop, {{0, Stride(40)}, {0.3f, Stride(-40)}, {0.6f, Stride(40)}}), 0.35f},
        {&AnimationManager::turnLeftAnimation, PoseClip("TurnLeft", 0.3f, kHold, {{0, s}, {0.15f, Lean(15, s)}, {0.3f, s}}), 1},
        {&AnimationManager::turnRightAnimation,
         PoseClip("TurnRight", 0.3f, kHold, {{0, s}, {0.15f, Lean(-15, s)}, {0.3f, s}}), 1},
        // As long as the low capsule lasts.
        {&AnimationManager::rollAnimation,
         PoseClip("Roll", Controller::kRollSeconds, kHold,
                  {{0, Tuck()}, {0.45f, Tuck()}, {Controller::kRollSeconds, s}}),
         1},
        {&AnimationManager::jumpStartAnimation, PoseClip("JumpStart", 0.3f, kHold, {{0, s}, {0.3f, ArmsUp()}}), 1},
        {&AnimationManager::jumpStartAnimation2, PoseClip("JumpStart2", 0.3f, kHold, {{0, s}, {0.3f, ArmsUp()}}), 1},
        {&AnimationManager::jumpLoopAnimation, PoseClip("JumpLoop", 0.3f, kHold, {{0, ArmsUp()}, {0.3f, ArmsUp(-50)}}), 1},
        {&AnimationManager::jumpEndAnimation, PoseClip("JumpEnd", 0.35f, kHold, {{0, ArmsUp(-50)}, {0.35f, s}}), 1},
        {&AnimationManager::flyAnimation,
         PoseClip("Fly", 0.8f, WrapMode::Loop, {{0, ArmsUp(20)}, {0.4f, ArmsUp(10)}, {0.8f, ArmsUp(20)}}), 1},
        {&AnimationManager::flyUpAnimation, PoseClip("FlyUp", 0.6f, kHold, {{0, s}, {0.6f, ArmsUp(20)}}), 1},
        {&AnimationManager::flyLeftAnimation,
         PoseClip("FlyLeft", 0.3f, kHold, {{0, ArmsUp(20)}, {0.15f, Lean(20, ArmsUp(20))}, {0.3f, ArmsUp(20)}}), 1},
        {&AnimationManager::flyRightAnimation,
         PoseClip("FlyRight", 0.3f, kHold, {{0, ArmsUp(20)}, {0.15f, Lean(-20, ArmsUp(20))}, {0.3f, ArmsUp(20)}}), 1},
        {&AnimationManager::planeAnimation,
         PoseClip("Plane", 1.0f, WrapMode::Loop, {{0, Seated()}, {0.5f, Lean(5, Seated())}, {1.0f, Seated()}}), 1},
        {&AnimationManager::planeUpAnimation, PoseClip("PlaneUp", 0.6f, kHold, {{0, s}, {0.6f, Seated()}}), 1},
        // The plane hangs from the body, so it banks with the body into a turn.
        {&AnimationManager::planeLeftAnimation,
         PoseClip("PlaneLeft", 0.3f, kHold, {{0, Seated()}, {0.15f, Lean(25, Seated())}, {0.3f, Seated()}}), 1},
        {&AnimationManager::planeRightAnimation,
         PoseClip("PlaneRight", 0.3f, kHold, {{0, Seated()}, {0.15f, Lean(-25, Seated())}, {0.3f, Seated()}}), 1},
        {&AnimationManager::lavaAnimation,
         PoseClip("Lava", 0.5f, WrapMode::Loop, {{0, ArmsUp(-40)}, {0.25f, Stride(60)}, {0.5f, ArmsUp(-40)}}), 1},
        {&AnimationManager::dieAnimation, PoseClip("Die", 0.6f, kHold, {{0, s}, {0.6f, Fallen()}}), 1},
    };
}

// An object at `at` drawing `mesh` with `m`.
GameObject& MeshObject(Scene& s, const std::string& name, engine::Transform* parent, const glm::vec3& at,
                       std::shared_ptr<const engine::Mesh> mesh, const std::shared_ptr<engine::Material>& m) {
    GameObject& o = MakeNode(s, name, parent, at);
    auto& r = o.AddComponent<engine::MeshRenderer>();
    r.mesh = std::move(mesh);
    r.materials.push_back(m);
    return o;
}

// An accessory of the runner, hidden until the run's dresser switches it on.
GameObject& Accessory(Scene& s, const char* name, GameObject& node, content::AccessoryKind kind,
                      const std::shared_ptr<engine::Material>& m) {
    const content::AccessoryPlacement place = content::AccessoryPlace(kind);
    GameObject& o = MeshObject(s, name, &node.transform(), place.position, content::AccessoryMesh(kind), m);
    o.transform().SetLocalEulerAngles(place.eulerDegrees);
    o.SetActive(false);
    return o;
}

// Where a pickup's sparkles fly on the HUD (anchor and offset on the canvas): the coin counter,
// and the top of the power-up list down the left edge.
struct SparkGoal {
    glm::vec2 anchor, offset;
};
constexpr SparkGoal kToCoins{{0.0f, 1.0f}, {85.0f, -85.0f}};
constexpr SparkGoal kToPowerUps{{0.0f, 0.5f}, {105.0f, 225.0f}};

// A short-lived burst: a few sparkles that spin and vanish, flying on the way to where the
// pickup shows on the HUD, out of the lanes ahead.
engine::Prefab Burst(const std::string& name, const glm::vec4& color,
                     const std::shared_ptr<engine::Material>& m, float life, SparkGoal goal) {
    return engine::Prefab(name, [name, color, m, life, goal](Scene& s) -> GameObject& {
        GameObject& root = s.CreateObject(name);
        for (int i = 0; i < 3; ++i) {
            const float a = static_cast<float>(i) * 2.1f;
            MeshObject(s, "Spark", &root.transform(),
                       {engine::DetMath::Cos(a) * 0.4f, engine::DetMath::Sin(a) * 0.4f, 0.0f},
                       content::SparkleMesh(color), m);
        }
        root.AddComponent<FX_Die>().rotation = {0.0f, 0.0f, 540.0f};
        root.AddComponent<DestroyEffect>().time = life;
        auto& fly = root.AddComponent<SparksToCounter>();
        fly.flight = life * 0.9f;
        fly.anchor = goal.anchor;
        fly.offset = goal.offset;
        return root;
    });
}

// One power-up entry of the HUD: a square with the picture ("Icon2") and the draining timer
// ("Icon") on top of it.
engine::Prefab PowerEntry() {
    return engine::Prefab("PowerEntry", [](Scene& s) -> GameObject& {
        GameObject& root = s.CreateObject("PowerEntry");
        root.AddComponent<engine::UiRect>(engine::UiRectDef{{0, 1}, {0, 1}, {0, 0}, {150, 150}});
        root.AddComponent<engine::UiPanel>(glm::vec4(0.0f, 0.0f, 0.0f, 0.45f));
        GameObject& picture = s.CreateObject("Icon2", &root.transform());
        picture.AddComponent<engine::UiRect>(engine::UiRectDef{{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {110, 110}});
        picture.AddComponent<engine::UiImage>();
        GameObject& timer = s.CreateObject("Icon", &root.transform());
        timer.AddComponent<engine::UiRect>(engine::UiRectDef{{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {140, 140}});
        auto& image = timer.AddComponent<engine::UiImage>();
        image.fillMethod = engine::UiFillMethod::Radial360;
        image.color = {1.0f, 1.0f, 1.0f, 0.6f};
        return root;
    });
}

GameObject& Effect(Scene& s, const char* name, engine::Transform* parent, const glm::vec3& at,
                   content::EffectKind kind, const std::shared_ptr<engine::Material>& m) {
    GameObject& o = MeshObject(s, name, parent, at, content::EffectMesh(kind), m);
    o.SetActive(false);
    return o;
}

GameObject& Volume(Scene& s, const char* name, engine::Transform* parent, const glm::vec3& centre,
                   const glm::vec3& size) {
    GameObject& o = s.CreateObject(name, parent);
    o.transform().SetLocalPosition(centre);
    o.AddComponent<engine::BoxCollider>(engine::BoxColliderDef{glm::vec3(0.0f), size, true});
    return o;
}

// A 16 x 16 black spot whose alpha falls off from the centre to nothing at the rim.
std::shared_ptr<const engine::Texture> BlobTexture() {
    static const std::shared_ptr<const engine::Texture> blob = [] {
        auto tex = std::make_shared<engine::Texture>("ShadowBlob", 16, 16);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const float dx = (static_cast<float>(x) + 0.5f) / 8.0f - 1.0f;
                const float dy = (static_cast<float>(y) + 0.5f) / 8.0f - 1.0f;
                const float a = std::clamp(1.0f - (dx * dx + dy * dy), 0.0f, 1.0f);
                tex->SetPixel(x, y, engine::Rgba8(0, 0, 0, static_cast<std::uint8_t>(a * 255.0f)));
            }
        }
        return tex;
    }();
    return blob;
}

} // namespace

const std::vector<std::string>& RunnerClipNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const ClipDef& d : RunnerClips()) n.push_back(d.clip->name());
        return n;
    }();
    return names;
}

RunnerParts BuildRunner(Scene& s, const WorldMaterials& m) {
    RunnerParts parts;
    GameObject& player = s.CreateObject("Runner");
    player.SetTag(tags::kPlayer);
    player.transform().SetLocalPosition({0.0f, runner::kRestY, 0.0f});
    engine::Transform* t = &player.transform();
    parts.player = &player;

    engine::CharacterControllerDef capsule;
    capsule.radius = runner::kRadius;
    capsule.height = runner::kHeight;
    capsule.center = {0.0f, runner::kCentreY, 0.0f};
    player.AddComponent<engine::CharacterController>(capsule);

    // Rig: every box shares one skin material, so texturing the body box dresses the whole
    // character. The accessories share one more; the dresser hands both the selected skin.
    using content::AccessoryKind;
    auto skin = std::make_shared<engine::Material>("WorldBend", "RunnerSkin");
    skin->SetMainTexture(content::SkinTexture(1));
    auto worn = std::make_shared<engine::Material>("WorldBend", "RunnerAccessory");
    // Bent with the track, or the character would slide against the floor it stands on.
    parts.bentMaterials = {skin, worn};
    const CharacterFigure figure = BuildCharacterFigure(s, t, skin);
    GameObject& body = *figure.body;
    engine::Transform* b = &body.transform();
    GameObject& head = *figure.head;
    GameObject& armR = *figure.armR;
    GameObject& legL = *figure.legL;
    GameObject& legR = *figure.legR;

    // The dresser: applies the selected character's skin and accessories at the start of the run.
    GameObject& dresserObject = s.CreateObject("RunnerDresser");
    auto& dresser = dresserObject.AddComponent<ShopMenu>();
    dresser.noMenu = true;
    for (int n = 1; n <= ShopMenu::kCharacterCount; ++n) dresser.skins.push_back(content::SkinTexture(n));
    // The body's box, not its pivot: every box shares the skin material, and the pivot's tree
    // also holds the effects, whose material the chaser shares.
    dresser.PlayerMesh = figure.bodyBox;
    dresser.kruk = &Accessory(s, "Kruk", armR, AccessoryKind::Crook, worn);
    dresser.cap = &Accessory(s, "Cap", head, AccessoryKind::Cap, worn);
    dresser.spectate = &Accessory(s, "Spectacles", head, AccessoryKind::Glasses, worn);
    dresser.hair = &Accessory(s, "Hair", head, AccessoryKind::Hair, worn);
    dresser.sword = &Accessory(s, "Sword", body, AccessoryKind::Sword, m.actor);

    GameObject& ray = MakeNode(s, "raycast", t, {0.0f, runner::kCentreY - runner::kRayBelowCentre, 0.0f});
    ray.AddComponent<RaycastMount>().belowCentre = runner::kRayBelowCentre;

    // The blob shadow: a soft round spot, blended over the floor.
    auto shadowMaterial = std::make_shared<engine::Material>("WorldBend", "RunnerShadow");
    shadowMaterial->SetMainTexture(BlobTexture());
    shadowMaterial->SetFloat("_Blend", 1.0f);
    parts.bentMaterials.push_back(shadowMaterial);
    GameObject& shadow =
        MakeBox(s, "ShadowPlane", t, {0.0f, 0.36f, 0.0f}, glm::vec3(1.0f), {0, 0, 0, 0.5f}, shadowMaterial);
    shadow.transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    shadow.transform().SetLocalScale(Controller::kShadowScale);
    // Only the box's face towards the sky is drawn: its thin sides, facing the camera, would
    // show the blob's dark middle as a line across the road in front of the spot.
    static const auto spot = [] {
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->AddBoxFace(engine::BoxFace::NegZ, glm::vec3(-0.5f), glm::vec3(0.5f), {0, 0, 0, 0.5f}, {});
        return std::shared_ptr<const engine::Mesh>(std::move(mesh));
    }();
    shadow.GetComponent<engine::MeshRenderer>()->mesh = spot;
    shadow.AddComponent<ShadowOnRoad>();

    // Effects, all hidden until the runner shows them.
    using content::EffectKind;
    GameObject& die = Effect(s, "DieEffect", t, {0.0f, 1.9f, 0.0f}, EffectKind::Death, m.actor);
    die.AddComponent<FX_Die>().rotation = {0.0f, 360.0f, 0.0f};
    GameObject& shield = Effect(s, "ShieldEffect", t, {0.0f, 1.1f, 0.0f}, EffectKind::Shield, m.actor);
    // The worn effects hang from the rig, so they move with the part that wears them: the
    // jetpack on the back, the magnet above the head, a boot on each foot, the plane under the
    // seated body.
    GameObject& jetpack = Effect(s, "Jetpack", b, {0.0f, 0.05f, -0.25f}, EffectKind::Jetpack, m.actor);
    GameObject& magnetFx =
        Effect(s, "MagnetEffect", &head.transform(), {0.0f, 0.42f, 0.0f}, EffectKind::Magnet, m.actor);
    const glm::vec3 foot{0.0f, 0.08f - rig::kLegLength, 0.03f}; // the sole just under the leg's end
    GameObject& lTap = Effect(s, "BootL", &legL.transform(), foot, EffectKind::Boot, m.actor);
    GameObject& rTap = Effect(s, "BootR", &legR.transform(), foot, EffectKind::Boot, m.actor);
    GameObject& plane = Effect(s, "PlaneModel", b, rig::kPlaneUnderBody, EffectKind::Plane, m.actor);

    // Trigger volumes: the magnet's pull zone, the gating look-ahead and the shield sweep.
    // The magnet reaches the far edge of the far lane from an outer lane, so it pulls from all
    // three lanes wherever the runner is.
    const float magnetWidth = 2.0f * (2.0f * track::kLaneSpacing + track::kLaneWidth * 0.5f);
    GameObject& magnetVolume = Volume(s, "MagnetVolume", t, {0.0f, 1.2f, 3.0f}, {magnetWidth, 3.0f, 12.0f});
    GameObject& absorbAt = MakeNode(s, "MagnetAbsorbPos", t, {0.0f, 1.1f, 0.6f});
    magnetVolume.AddComponent<Magnet>().magnetAbsorbPos = &absorbAt;
    // The gate is no child of the runner: it follows the runner's z only, over the middle of the
    // track, and reaches from below the floor to above the air coins, so it looks at the ground
    // items and the air coins ahead whatever the runner's height.
    constexpr float kGateBottom = -1.0f, kGateTop = track::kAirCoinY + 2.0f;
    GameObject& gate = Volume(s, "CoinGate", nullptr, {0.0f, (kGateBottom + kGateTop) * 0.5f, 22.0f},
                              {6.4f, kGateTop - kGateBottom, 3.0f});
    gate.AddComponent<CoinRotation>();
    auto& gateMount = gate.AddComponent<RunAheadMount>();
    gateMount.target = &player;
    gateMount.ahead = 22.0f;
    Volume(s, "ShieldSweep", t, {0.0f, 1.2f, 2.0f}, {6.0f, 3.0f, 3.0f}).AddComponent<ignoreColl>();

    // Animation and the behaviours, in the order the runner's design lists them.
    auto& anim = player.AddComponent<engine::Animation>();
    auto& manager = player.AddComponent<AnimationManager>();
    manager.isMenu = false;
    for (const ClipDef& d : RunnerClips()) {
        anim.AddClip(d.clip);
        manager.*(d.field) = AnimationSet{d.clip->name(), d.speed};
    }
    anim.SetDefaultClip("Run");

    auto& controller = player.AddComponent<Controller>();
    controller.raycast = &ray;
    controller.dieEffect = &die;
    controller.shieldEffect = &shield;
    controller.jpuckObject = &jetpack;
    controller.magnetObject = &magnetFx;
    controller.lTap = &lTap;
    controller.rTap = &rTap;
    controller.planeObject = &plane;
    controller.swipeDistance = track::kLaneSpacing;
    controller.speedAddDistance = 0.625f;

    auto& pickups = player.AddComponent<itemAbsorb>();
    pickups.prefCoinDie = Burst("CoinBurst", {1.0f, 0.9f, 0.2f, 1}, m.pickup, 0.5f, kToCoins);
    pickups.preftapDie = Burst("BootsBurst", {0.1f, 0.9f, 0.3f, 1}, m.pickup, 0.8f, kToPowerUps);
    pickups.prefdoubleDie = Burst("StarBurst", {1.0f, 1.0f, 0.5f, 1}, m.pickup, 0.8f, kToPowerUps);
    pickups.prefmagnetDie = Burst("MagnetBurst", {0.9f, 0.1f, 0.1f, 1}, m.pickup, 0.8f, kToPowerUps);
    pickups.pwEntry = PowerEntry();
    for (std::string_view field : itemAbsorb::TextureFieldNames()) {
        const std::string name(field);
        if (auto* slot = pickups.TextureField(field)) {
            auto picture = content::PictureForSlot(field);
            *slot = picture ? picture : MakeIcon(name, ColorFromName(name));
        }
    }
    pickups.itemEffectMaterial = std::make_shared<engine::Material>("Unlit", "ItemEffect");
    pickups.itemEffectMaterial->SetMainTexture(pickups.lifeEffectIco);
    auto effectMaterial = pickups.itemEffectMaterial;
    pickups.itemEffectObject = engine::Prefab("ItemEffect", [effectMaterial](Scene& sc) -> GameObject& {
        GameObject& root = sc.CreateObject("ItemEffect");
        // The picture hangs low on the spin axis, in front of the runner's chest, small: the track
        // there is the runner's own, and the lanes further ahead stay in sight.
        MakeBox(sc, "Picture", &root.transform(), {0.0f, -2.0f, 0.0f}, {0.5f, 0.5f, 0.05f}, glm::vec4(1.0f),
                effectMaterial);
        root.AddComponent<FX_Die>().rotation = {0.0f, 180.0f, 0.0f};
        root.AddComponent<DestroyEffect>().time = 1.0f;
        return root;
    });

    parts.controller = &controller;
    parts.animation = &manager;
    parts.pickups = &pickups;
    return parts;
}

} // namespace scenes

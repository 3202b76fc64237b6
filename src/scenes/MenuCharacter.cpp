#include "scenes/MenuCharacter.h"

#include <string>
#include <utility>

#include "content/AccessoryArt.h"
#include "content/SkinArt.h"
#include "meta/ShopMenu.h"
#include "platform/Animation.h"
#include "platform/AnimationClip.h"
#include "platform/GameObject.h"
#include "platform/Material.h"
#include "platform/MeshRenderer.h"
#include "runner/AnimationManager.h"
#include "runner/CharRotate.h"
#include "scenes/CharacterFigure.h"
#include "scenes/SceneKit.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::Scene;
using engine::Transform;

// Pixel-art skin of character `n` (1..15), painted once per process.
std::shared_ptr<const engine::Texture> Skin(int n) {
    return content::SkinTexture(n);
}

struct Pose {
    glm::vec3 armL{0.0f}, armR{0.0f}, head{0.0f};
    float bodyY = figure::kBody.y;
};

std::shared_ptr<const engine::AnimationClip> PoseClip(const std::string& name, float length,
                                                      engine::WrapMode wrap,
                                                      const std::vector<std::pair<float, Pose>>& keys) {
    auto clip = std::make_shared<engine::AnimationClip>(name, length, wrap);
    std::vector<engine::Vec3Key> body, head, armL, armR;
    for (const auto& [t, p] : keys) {
        body.push_back({t, {0.0f, p.bodyY, 0.0f}});
        head.push_back({t, p.head});
        armL.push_back({t, p.armL});
        armR.push_back({t, p.armR});
    }
    clip->AddPositionKeys("Body", body);
    clip->AddEulerKeys("Head", head);
    clip->AddEulerKeys("ArmL", armL);
    clip->AddEulerKeys("ArmR", armR);
    return clip;
}

struct CharacterModel {
    GameObject* root = nullptr;
    CharacterFigure figure;
};

// The shared figure under a root of its own at `at`, scaled by `scale`, with a skin material of
// its own: texturing the body box dresses the whole model.
CharacterModel BuildModel(Scene& s, const std::string& name, const glm::vec3& at, float scale) {
    CharacterModel m;
    GameObject& root = MakeNode(s, name, nullptr, at);
    root.transform().SetLocalScale(glm::vec3(scale));
    // The figure faces +z, towards the camera, unturned.
    m.root = &root;
    auto skin = std::make_shared<engine::Material>("Unlit", name + "Skin");
    skin->SetMainTexture(Skin(1));
    m.figure = BuildCharacterFigure(s, &root.transform(), skin);
    return m;
}

// An accessory model with a material of its own (the shop gives it the character's skin), hidden
// until the shop switches it on.
GameObject& Accessory(Scene& s, const std::string& name, GameObject* parent, content::AccessoryKind kind) {
    const content::AccessoryPlacement place = content::AccessoryPlace(kind);
    GameObject& o = MakeNode(s, name, &parent->transform(), place.position);
    o.transform().SetLocalEulerAngles(place.eulerDegrees);
    auto& r = o.AddComponent<engine::MeshRenderer>();
    r.mesh = content::AccessoryMesh(kind);
    r.materials.push_back(std::make_shared<engine::Material>("Unlit", name));
    o.SetActive(false);
    return o;
}

MenuAccessories DressUp(Scene& s, const CharacterModel& m, const std::string& suffix) {
    using content::AccessoryKind;
    MenuAccessories a;
    a.kruk = &Accessory(s, "Kruk" + suffix, m.figure.armR, AccessoryKind::Crook);
    a.cap = &Accessory(s, "Cap" + suffix, m.figure.head, AccessoryKind::Cap);
    a.spectate = &Accessory(s, "Spectacles" + suffix, m.figure.head, AccessoryKind::Glasses);
    return a;
}

} // namespace

MenuCharacterParts BuildMenuCharacters(Scene& s) {
    MenuCharacterParts parts;
    for (int n = 1; n <= ShopMenu::kCharacterCount; ++n)
        parts.skins.push_back(Skin(n));

    // The turntable model: the character of the browsing view and of the selection.
    const CharacterModel shown = BuildModel(s, "MenuCharacter", {0.0f, 0.2f, 0.0f}, 1.0f);
    parts.shown = shown.root;
    parts.browseAccessories = DressUp(s, shown, "Menu");
    parts.hair = &Accessory(s, "Hair", shown.figure.head, content::AccessoryKind::Hair);
    // The sword keeps its own untextured material: the shop only shows and hides it.
    parts.sword = &Accessory(s, "Sword", shown.figure.body, content::AccessoryKind::Sword);

    auto& anim = shown.root->AddComponent<engine::Animation>();
    Pose rest;
    Pose wave;
    wave.armR = {0.0f, 0.0f, 150.0f};
    wave.head = {0.0f, -15.0f, 0.0f};
    Pose cheer;
    cheer.armL = {0.0f, 0.0f, -160.0f};
    cheer.armR = {0.0f, 0.0f, 160.0f};
    cheer.bodyY = 1.28f;
    Pose breathe;
    breathe.bodyY = 1.23f;
    auto idle = PoseClip("Idle", 2.0f, engine::WrapMode::Loop, {{0.0f, rest}, {1.0f, breathe}, {2.0f, rest}});
    auto idle2 = PoseClip("Idle2", 1.6f, engine::WrapMode::ClampForever,
                          {{0.0f, rest}, {0.4f, wave}, {0.8f, rest}, {1.2f, wave}, {1.6f, rest}});
    auto select =
        PoseClip("Select", 1.0f, engine::WrapMode::ClampForever, {{0.0f, rest}, {0.5f, cheer}, {1.0f, rest}});
    anim.AddClip(idle);
    anim.AddClip(idle2);
    anim.AddClip(select);
    anim.SetDefaultClip("Idle");
    auto& manager = shown.root->AddComponent<AnimationManager>();
    manager.isMenu = true;
    manager.idleAnimation = {"Idle", 1.0f};
    manager.idleAnimation2 = {"Idle2", 1.0f};
    manager.selectAnimation = {"Select", 1.0f};
    s.CreateObject("Turntable").AddComponent<CharRotate>().Player = shown.root;

    // The second model, beside the first: it shows the selection only.
    const CharacterModel companion = BuildModel(s, "MenuCharacterSelected", {1.9f, 0.0f, -0.8f}, 0.7f);
    parts.companion = companion.root;
    parts.selectedAccessories = DressUp(s, companion, "");
    // The menu shows one character: the second model stands where a 9:16 screen does not reach
    // and a wider one would cut it at the edge, so it is kept, dressed by the shop, but hidden.
    companion.root->SetActive(false);
    return parts;
}

} // namespace scenes

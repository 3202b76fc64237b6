#include "scenes/MainScene.h"

#include <memory>

#include "content/EffectArt.h"
#include "flow/AudiosManager.h"
#include "flow/GameControll.h"
#include "pickups/itemAbsorb.h"
#include "platform/Animation.h"
#include "platform/AnimationClip.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Material.h"
#include "platform/MeshRenderer.h"
#include "runner/Controller.h"
#include "scenes/FirstRunHints.h"
#include "scenes/RunHud.h"
#include "scenes/RunnerRig.h"
#include "scenes/SceneError.h"
#include "scenes/SceneKit.h"
#include "scenes/TrackTemplates.h"
#include "world/CameraPos.h"
#include "world/CameraShake.h"
#include "world/CameraSightLine.h"
#include "world/Generation.h"
#include "world/ShaderSeting.h"
#include "world/ZombieController.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::Scene;

constexpr float kCameraAbove = 7.0f;
constexpr float kCameraBehind = 5.5f;

// The sound manager's effects, by the names the game plays them by.
struct RunSound {
    const char* name;
    float volume;
};
constexpr RunSound kRunSounds[] = {
    {"Swipe", 0.75f}, {"Hit", 0.9f},   {"Jump", 0.75f}, {"Zomb", 0.75f}, {"Coin", 0.6f},
    {"Power", 0.75f}, {"Life", 0.75f}, {"Item", 0.6f},  {"Push", 0.75f},
};

// Shared between the build steps of one load; every load starts again from the first step.
struct BuildState {
    WorldMaterials materials;
    RunnerParts runner;
};

std::shared_ptr<engine::Material> WorldMaterial(const char* name) {
    return std::make_shared<engine::Material>("WorldBend", name);
}

void BuildWorld(Scene& s, BuildState& st) {
    st.materials = WorldMaterials{WorldMaterial("Ground"), WorldMaterial("Wall"),     WorldMaterial("Hazard"),
                                  WorldMaterial("Lava"),   WorldMaterial("Building"), WorldMaterial("Pickup"),
                                  WorldMaterial("Actor")};
    // Lava glows: drawn in its own bright colours, unshaded.
    st.materials.lava->SetFloat("_Glow", 1.0f);

    GameObject& trackObject = s.CreateObject("Track");
    auto& gen = trackObject.AddComponent<Generation>();
    gen.buildPrefs = BuildingTemplates(st.materials);
    gen.obstraclePrefs = ObstacleTemplates(st.materials);
    gen.floorPref = FloorTemplate(st.materials);
    gen.startPosition = {0.0f, runner::kRestY, 0.0f};
    gen.buildLength = track::kBuildLength;
    gen.obstracleLength = track::kObstacleLength;
}

void BuildCharacter(Scene& s, BuildState& st) {
    st.runner = BuildRunner(s, st.materials);

    // The bend driver reads the runner's start speed on its first frame, so it is made after
    // the runner: behaviours start in the order they were added.
    GameObject& bend = s.CreateObject("WorldBend");
    auto& shader = bend.AddComponent<ShaderSeting>();
    shader.blocksMaterialList = st.materials.All();
    shader.blocksMaterialList.insert(shader.blocksMaterialList.end(), st.runner.bentMaterials.begin(),
                                     st.runner.bentMaterials.end());
    shader.moveX = 3.0f;
    shader.moveY = 2.0f;
    shader.distance = 60.0f;
    shader.fogColor = {0.62f, 0.78f, 0.92f, 1.0f};
}

void BuildCameraAndActors(Scene& s, BuildState& st) {
    // The camera trails 5.5 behind and 7 above the character. That is high above the lane walls
    // (3 tall), so a lane change never sweeps it through one; it looks down on the chaser 1.5
    // behind the character; a board it has rolled under is hidden from the camera (below) while
    // it stands in the way; and the height's lag while the character climbs into flight (about
    // 3.2 at the climb's 9.5 units a second against the follow's rate of 3) still leaves the
    // character on the screen.
    GameObject& rig =
        MakeNode(s, "CameraRig", nullptr, {0.0f, runner::kRestY + kCameraAbove, -kCameraBehind});
    auto& follow = rig.AddComponent<CameraPos>();
    follow.startPos = {0.0f, kCameraAbove, -kCameraBehind};
    follow.angle = 30.0f;
    GameObject& shaken = MakeNode(s, "CameraShake", &rig.transform());
    shaken.AddComponent<CameraShake>();
    GameObject& cam = MakeNode(s, "MainCamera", &shaken.transform());
    auto& camera = cam.AddComponent<engine::Camera>();
    // Wide enough to keep the character framed while the height's lag carries it up the screen
    // in the climb and down it in the landing.
    camera.fieldOfView = 70.0f;
    camera.backgroundColor = {0.62f, 0.78f, 0.92f, 1.0f};
    s.SetMainCamera(&cam);
    // A board just rolled under or a wall just run past stands between the camera and the
    // runner for a moment; their renderers are hidden while they do. Made after the follow, so
    // it sees the camera where it is drawn; on the rig, whose object the state hash has already.
    rig.AddComponent<CameraSightLine>();

    GameObject& zombie = MakeNode(s, "Zombie", nullptr, {0.0f, runner::kRestY, -5.0f});
    // Small enough that, following 1.5 behind, it stays below the camera's view of the runner's feet.
    zombie.transform().SetLocalScale(glm::vec3(0.85f));
    // One mesh on one renderer: the controller shows and hides the chaser through it.
    GameObject& body = MakeNode(s, "ZombieBody", &zombie.transform(), {0.0f, 0.9f, 0.0f});
    auto& bodyRenderer = body.AddComponent<engine::MeshRenderer>();
    bodyRenderer.mesh = content::ChaserMesh();
    bodyRenderer.materials.push_back(st.materials.actor);
    auto run = std::make_shared<engine::AnimationClip>("ZombieRun", 0.5f, engine::WrapMode::Loop);
    run->AddPositionKeys("ZombieBody", {{0.0f, {0, 0.9f, 0}}, {0.25f, {0, 1.0f, 0}}, {0.5f, {0, 0.9f, 0}}});
    run->AddEulerKeys("ZombieBody", {{0.0f, {10, 0, -5}}, {0.25f, {10, 0, 5}}, {0.5f, {10, 0, -5}}});
    auto attack = std::make_shared<engine::AnimationClip>("ZombieAttack", 0.8f, engine::WrapMode::Loop);
    attack->AddPositionKeys("ZombieBody", {{0.0f, {0, 0.9f, 0}}, {0.4f, {0, 0.9f, 0.4f}}, {0.8f, {0, 0.9f, 0}}});
    attack->AddEulerKeys("ZombieBody", {{0.0f, {0, 0, 0}}, {0.4f, {35, 0, 0}}, {0.8f, {0, 0, 0}}});
    auto& anim = zombie.AddComponent<engine::Animation>();
    anim.AddClip(run);
    anim.AddClip(attack);
    auto& chaser = zombie.AddComponent<ZombieController>();
    chaser.meshZombie = body.GetComponent<engine::MeshRenderer>();
}

void BuildFlow(Scene& s, BuildState& st) {
    GameObject& controlObject = s.CreateObject("GameControll");
    auto& control = controlObject.AddComponent<GameControll>();
    BuildRunHud(s, control, *st.runner.pickups);

    GameObject& sound = s.CreateObject("Sound");
    auto& music = sound.AddComponent<engine::AudioSource>();
    music.clip = GameMusic(false);
    music.loop = true;
    music.volume = 0.5f;
    music.playOnAwake = true;
    auto& manager = sound.AddComponent<AudiosManager>();
    manager.isMainMenu = false;
    manager.sourcebg = &music;
    engine::AudioSource* rates[3] = {};
    for (int i = 0; i < 3; ++i) {
        GameObject& ambient = s.CreateObject("Rate" + std::to_string(i + 1), &sound.transform());
        auto& src = ambient.AddComponent<engine::AudioSource>();
        // Made once per process: the run scene is rebuilt at every restart.
        static const std::shared_ptr<const engine::AudioClip> kAmbient[3] = {
            MakeSound("Ambient1", Wave::Noise, 0.0f, 1.0f, 0.0f, 7),
            MakeSound("Ambient2", Wave::Noise, 0.0f, 1.0f, 0.0f, 8),
            MakeSound("Ambient3", Wave::Noise, 0.0f, 1.0f, 0.0f, 9)};
        src.clip = kAmbient[i];
        src.loop = true;
        src.volume = 0.15f;
        src.playOnAwake = true;
        rates[i] = &src;
    }
    manager.rate1 = rates[0];
    manager.rate2 = rates[1];
    manager.rate3 = rates[2];
    for (const RunSound& effect : kRunSounds)
        manager.musicClips.push_back({GameSound(effect.name), effect.name, effect.volume});
}

} // namespace

std::vector<engine::SceneManager::BuildStep> MainSceneSteps() {
    auto st = std::make_shared<BuildState>();
    return {
        [st](Scene& s) { BuildWorld(s, *st); },
        [st](Scene& s) { BuildCharacter(s, *st); },
        [st](Scene& s) { BuildCameraAndActors(s, *st); },
        [st](Scene& s) { BuildFlow(s, *st); },
        // Its own step: painting the hints' pictures the first time takes as long as the rest.
        [](Scene& s) { BuildFirstRunHints(s); },
        [](Scene& s) { ValidateMainScene(s); },
    };
}

void MakeMainSceneAssets() {
    GameMusic(false);
    for (const RunSound& effect : kRunSounds)
        GameSound(effect.name);
    DrawRunHudPictures();
    PaintFirstRunHintPictures();
}

void BuildMainScene(Scene& scene) {
    for (const auto& step : MainSceneSteps()) step(scene);
}

void ValidateMainScene(Scene& scene) {
    std::vector<std::string> problems = CheckMainScene(scene);
    if (!problems.empty()) throw SceneError(problems);
}

} // namespace scenes

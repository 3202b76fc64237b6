#pragma once
// A run scene cut down to what pickup handling needs: the runner with itemAbsorb, the HUD's
// power-up list and pop-up window, a sound manager whose effects are named after the game's
// sounds, an in-memory settings store and a fresh run state. Contacts are delivered by calling
// the entry point with the item's collider, as the physics step does.

#include <memory>
#include <string>

#include "flow/AudiosManager.h"
#include "persistence/ProtectedPrefs.h"
#include "pickups/itemAbsorb.h"
#include "platform/Audio.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Material.h"
#include "platform/Scene.h"
#include "platform/Texture.h"
#include "platform/UiCanvas.h"
#include "platform/UiImage.h"
#include "platform/UiRect.h"
#include "platform/UiText.h"
#include "state/ControllerState.h"
#include "state/GameControllState.h"
#include "support/GameFixture.h"

namespace pickups_test {

inline engine::Prefab NamedPrefab(const std::string& name) {
    return engine::Prefab(name,
                          [name](engine::Scene& s) -> engine::GameObject& { return s.CreateObject(name); });
}

class PickupsFixture : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ProtectedPrefs::SetDeviceId("pickups-test-device");
    }
    void TearDown() override {
        GameFixture::TearDown();
        ProtectedPrefs::ResetDeviceId();
    }

    /// Builds the scene and runs its first frame (itemAbsorb's and the sound manager's Start).
    void BuildRun() {
        LoadScene([this](engine::Scene& s) {
            engine::GameObject& music = s.CreateObject("music");
            engine::AudioSource& bg = music.AddComponent<engine::AudioSource>();
            engine::GameObject& am = s.CreateObject("AudiosManager");
            AudiosManager& m = am.AddComponent<AudiosManager>();
            m.sourcebg = &bg;
            for (const char* n : {"Coin", "Power", "Item", "Life", "Push"}) {
                auto clip = std::make_shared<engine::AudioClip>();
                clip->name = n;
                clip->samples.assign(441, 0);
                m.musicClips.push_back({clip, n, 0.75f});
            }

            engine::GameObject& canvas = s.CreateObject("Canvas");
            canvas.AddComponent<engine::UiCanvas>();
            engine::GameObject& list = s.CreateObject("pwList", &canvas.transform());
            list.AddComponent<engine::UiRect>();
            engine::GameObject& window = s.CreateObject("infoWindow", &canvas.transform());
            window.AddComponent<engine::UiRect>();
            engine::GameObject& image = s.CreateObject("infoImage", &window.transform());
            image.AddComponent<engine::UiRect>();
            engine::GameObject& text = s.CreateObject("infoText", &window.transform());
            text.AddComponent<engine::UiRect>();
            window.SetActive(false);

            runner = &s.CreateObject("Player");
            runner->SetTag("Player");
            runner->transform().SetPosition({2.0f, 1.0f, 50.0f});
            itemAbsorb& a = runner->AddComponent<itemAbsorb>();
            a.prefCoinDie = NamedPrefab("coinDie");
            a.preftapDie = NamedPrefab("tapDie");
            a.prefdoubleDie = NamedPrefab("doubleDie");
            a.prefmagnetDie = NamedPrefab("magnetDie");
            a.itemEffectObject = NamedPrefab("itemEffect");
            a.pwEntry = engine::Prefab("pwEntry", [](engine::Scene& sc) -> engine::GameObject& {
                engine::GameObject& e = sc.CreateObject("pwEntry");
                e.AddComponent<engine::UiRect>();
                for (const char* child : {"Icon2", "Icon"}) {
                    engine::GameObject& c = sc.CreateObject(child, &e.transform());
                    c.AddComponent<engine::UiRect>();
                    c.AddComponent<engine::UiImage>().fillMethod = engine::UiFillMethod::Radial360;
                }
                return e;
            });
            a.pwList = &list;
            a.itemEffectMaterial = std::make_shared<engine::Material>();
            a.infoWindow = &window;
            a.infoImage = &image.AddComponent<engine::UiImage>();
            a.infoText = &text.AddComponent<engine::UiText>();
            int size = 16;
            for (std::string_view field : itemAbsorb::TextureFieldNames()) {
                *a.TextureField(field) =
                    std::make_shared<const engine::Texture>(std::string(field), size, size);
                size += 2;
            }
            absorb = &a;
        });
        Step(); // first frame
        ControllerState::magnetTime = ControllerState::flyTime = ControllerState::doubleJumpTime = 10.0f;
        ControllerState::doubleCoinTime = 15.0f;
        audio.Clear();
    }

    /// An item with `tag` and a trigger collider, in the scene.
    engine::Collider& Item(const std::string& tag, glm::vec3 at = glm::vec3(0.0f)) {
        engine::GameObject& o = scene().CreateObject(tag);
        o.SetTag(tag);
        o.transform().SetPosition(at);
        return o.AddComponent<engine::BoxCollider>(engine::BoxColliderDef{.isTrigger = true});
    }
    /// Touches a new item of `tag`; returns its handle.
    engine::ObjectId Touch(const std::string& tag) {
        engine::Collider& c = Item(tag);
        const engine::ObjectId id = c.gameObject().id();
        absorb->OnTriggerEnter(c);
        return id;
    }
    /// Whether the object is still in the scene and not marked for removal.
    bool Alive(engine::ObjectId id) {
        engine::GameObject* o = scene().Get(id);
        return o && !o->destroyPending();
    }
    /// Children of the runner named `name` (effects that follow it).
    int RunnerChildren(const std::string& name) {
        int n = 0;
        for (engine::Transform* t : runner->transform().children())
            if (t->gameObject().name() == name) ++n;
        return n;
    }
    /// Live entries of the power-up list.
    int Entries() {
        int n = 0;
        for (engine::Transform* t : absorb->pwList->transform().children())
            if (!t->gameObject().destroyPending()) ++n;
        return n;
    }

    engine::Scene& scene() { return *scenes.activeScene(); }

    engine::GameObject* runner = nullptr;
    itemAbsorb* absorb = nullptr;
};

} // namespace pickups_test

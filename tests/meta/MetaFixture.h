#pragma once
// The menu scene's meta behaviours in one headless scene, in the order the menu builds them
// (missions, shop, gift), over an in-memory store, a fixed clock, US English dates in UTC, a
// video stand-in and a recording development host. Visit() loads the scene afresh, as each
// return to the menu does, and runs its first frame.

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "host/AdvertisingSystem.h"
#include "meta/DailyGift.h"
#include "meta/MissionsList.h"
#include "meta/ShopMenu.h"
#include "persistence/ProtectedPrefs.h"
#include "platform/ClockFixed.h"
#include "platform/DevHostActivity.h"
#include "platform/HostActivity.h"
#include "platform/LocalDate.h"
#include "platform/Material.h"
#include "platform/MemorySettingsStore.h"
#include "platform/MeshRenderer.h"
#include "platform/RewardedVideoStandIn.h"
#include "platform/Texture.h"
#include "platform/UiText.h"
#include "support/GameFixture.h"

namespace meta_test {

/// Remembers the record names in the order they were written.
class RecordingStore : public engine::MemorySettingsStore {
public:
    void SetText(std::string_view name, std::string_view value) override {
        writes.emplace_back(name);
        MemorySettingsStore::SetText(name, value);
    }
    std::vector<std::string> writes;
};

class MetaFixture : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::SettingsStore::SetCurrent(&recording); // in place of the fixture's plain store
        ProtectedPrefs::SetDeviceId("meta-test-device");
        engine::Clock::SetCurrent(&clock);
        engine::LocalDate::SetLocaleOverride("en_US");
        if (const char* tz = std::getenv("TZ")) oldTz_ = tz;
        setenv("TZ", "UTC", 1);
        tzset();
        engine::RewardedVideo::SetCurrent(&video);
        engine::HostActivity::SetCurrent(&host);
        for (int n = 1; n <= ShopMenu::kCharacterCount; ++n)
            skins.push_back(std::make_shared<engine::Texture>("skin" + std::to_string(n), 1, 1));
        scenes.Register(0, "menu", {[this](engine::Scene& s) { Build(s); }});
        scenes.Register(1, "main", {[this](engine::Scene& s) { BuildRun(s); }});
    }
    void TearDown() override {
        GameFixture::TearDown();
        engine::HostActivity::SetCurrent(nullptr);
        engine::RewardedVideo::SetCurrent(nullptr);
        engine::LocalDate::SetLocaleOverride(std::nullopt);
        engine::Clock::SetCurrent(nullptr);
        ProtectedPrefs::ResetDeviceId();
        if (oldTz_.empty())
            unsetenv("TZ");
        else
            setenv("TZ", oldTz_.c_str(), 1);
        tzset();
    }

    /// Loads the menu scene at the clock's time and runs its first frame.
    void Visit() {
        scenes.LoadNow(0);
        Step(1);
    }
    /// Loads the menu scene with the clock at `when` (YYYY-MM-DDTHH:MM:SS).
    void VisitAt(const char* when) {
        clock.Set(*engine::ClockFixed::Parse(when));
        Visit();
    }
    /// Loads the run scene (its shop only dresses the runner) and runs its first frame.
    void Run() {
        scenes.LoadNow(1);
        Step(1);
    }

    static std::int32_t Get(const char* key) { return ProtectedPrefs::GetInt(key); }
    static void Set(const char* key, std::int32_t value) { ProtectedPrefs::SetInt(key, value); }
    /// The main texture's name on `model` ("" for none).
    static std::string SkinOn(engine::GameObject* model) {
        auto* r = model->GetComponent<engine::MeshRenderer>();
        return r->material()->mainTexture() ? r->material()->mainTexture()->name() : "";
    }

    engine::GameObject* Model(engine::Scene& s, const char* name, engine::GameObject* parent = nullptr) {
        engine::GameObject& o = s.CreateObject(name, parent ? &parent->transform() : nullptr);
        auto& r = o.AddComponent<engine::MeshRenderer>();
        r.materials.push_back(std::make_shared<engine::Material>());
        return &o;
    }
    engine::UiText* Label(engine::Scene& s, const char* name) {
        return &s.CreateObject(name).AddComponent<engine::UiText>();
    }

    void Build(engine::Scene& s) {
        missions = &s.CreateObject("Missions").AddComponent<MissionsList>();
        int i = 0;
        for (engine::UiText** field : missions->Labels())
            *field = Label(s, ("mission" + std::to_string(i++)).c_str());

        shop = &s.CreateObject("Shop").AddComponent<ShopMenu>();
        shop->skins = skins;
        shop->PlayerMesh = Model(s, "PlayerMesh");
        shop->PlayerMeshMenu = Model(s, "PlayerMeshMenu");
        // Accessories hang below the models, as the menu's rig has them.
        shop->kruk = Model(s, "kruk", shop->PlayerMesh);
        shop->cap = Model(s, "cap", shop->PlayerMesh);
        shop->spectate = Model(s, "spectate", shop->PlayerMesh);
        shop->krukMenu = Model(s, "krukMenu", shop->PlayerMeshMenu);
        shop->capMenu = Model(s, "capMenu", shop->PlayerMeshMenu);
        shop->spectMenu = Model(s, "spectMenu", shop->PlayerMeshMenu);
        shop->hair = Model(s, "hair", shop->PlayerMesh);
        shop->sword = Model(s, "sword", shop->PlayerMesh);
        shop->SkinName = Label(s, "SkinName");
        shop->SkinName->text = "name";
        shop->price = Label(s, "price");
        shop->selectButtonText = Label(s, "selectButtonText");
        shop->buyBtn = &s.CreateObject("buyBtn");
        shop->selectBtn = &s.CreateObject("selectBtn");
        shop->rewardWindow = &s.CreateObject("rewardWindow");
        shop->rewardInfo = Label(s, "rewardInfo");
        shop->rewardButton = &s.CreateObject("rewardButton");
        shop->rewardButton->SetActive(false);

        gift = &s.CreateObject("Gift").AddComponent<DailyGift>();
        gift->giftText = Label(s, "giftText");
        gift->giftProgress = &s.CreateObject("giftProgress");
        configureGift(*gift);
        // Creation entries run at Activate, after the whole build: settings made here count.
    }
    void BuildRun(engine::Scene& s) {
        shop = &s.CreateObject("Shop").AddComponent<ShopMenu>();
        shop->noMenu = true;
        shop->skins = skins;
        shop->PlayerMesh = Model(s, "Runner");
        shop->kruk = Model(s, "kruk", shop->PlayerMesh);
        shop->cap = Model(s, "cap", shop->PlayerMesh);
        shop->spectate = Model(s, "spectate", shop->PlayerMesh);
        shop->hair = Model(s, "hair", shop->PlayerMesh);
        shop->sword = Model(s, "sword", shop->PlayerMesh);
    }

    RecordingStore recording;
    engine::ClockFixed clock{*engine::ClockFixed::At(2026, 12, 22, 10, 0, 0)};
    engine::RewardedVideoStandIn video;
    engine::DevHostActivity host;
    std::vector<std::shared_ptr<const engine::Texture>> skins;
    /// Called on the gift of every visit before its creation entry (online settings).
    std::function<void(DailyGift&)> configureGift = [](DailyGift&) {};

    MissionsList* missions = nullptr;
    ShopMenu* shop = nullptr;
    DailyGift* gift = nullptr;

private:
    std::string oldTz_;
};

} // namespace meta_test

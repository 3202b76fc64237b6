/*
 * Runs the character store and the rewarded adverts, and dresses the character models from the
 * saved choice. Two views share the same models: Check shows the character saved under "Player",
 * while Update previews the one at index numb when the store is open. The arrows, Buy and Select
 * change numb or the saved data and clear doit; the next Update then redraws once and sets doit
 * again. Prizes arrive by two paths, a finished video through HandleShowResult and the host
 * through CoinsCallBack, both drawing from one prize table.
 */
#include "meta/ShopMenu.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/GameStrings.h"
#include "host/AdvertisingSystem.h"
#include "meta/CoinTotal.h"
#include "persistence/ProtectedPrefs.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Material.h"
#include "platform/MeshRenderer.h"
#include "platform/Random.h"
#include "platform/SceneDataCheck.h"
#include "platform/Texture.h"
#include "platform/UiText.h"
#include "state/AudiosManagerState.h"
#include "state/Common.h"

namespace {

struct Character {
    std::string_view priceLabel;
    std::int32_t price;
    bool krukAndCap; // character 8
    bool spectacles; // character 9
    bool hair;       // characters 13 and 15
};

// Row i describes character i + 1, so character 8 sits at index 7. The price is held twice, as the
// number that is charged and as the text shown, and both must change together.
constexpr std::array<Character, ShopMenu::kCharacterCount> kCharacters{{
    {"", 0, false, false, false},
    {"10 000", 10000, false, false, false},
    {"25 000", 25000, false, false, false},
    {"35 000", 35000, false, false, false},
    {"50 000", 50000, false, false, false},
    {"70 000", 70000, false, false, false},
    {"90 000", 90000, false, false, false},
    {"100 000", 100000, true, false, false},
    {"115 000", 115000, false, true, false},
    {"125 000", 125000, false, false, false},
    {"135 000", 135000, false, false, false},
    {"150 000", 150000, false, false, false},
    {"199 000", 199000, false, false, true},
    {"199 000", 199000, false, false, false},
    {"199 000", 199000, false, false, true},
}};

// One amount with its two announcements: video is shown after a rewarded video, host when
// CoinsCallBack pays.
struct Prize {
    std::int32_t coins;
    content::Text video;
    content::Text host;
};

// The host-path text for 500 has no exclamation mark.
constexpr std::array<Prize, 6> kPrizes{{
    {150, content::Text::VideoPrize150, content::Text::HostPrize150},
    {100, content::Text::VideoPrize100, content::Text::HostPrize100},
    {250, content::Text::VideoPrize250, content::Text::HostPrize250},
    {300, content::Text::VideoPrize300, content::Text::HostPrize300},
    {500, content::Text::VideoPrize500, content::Text::HostPrize500},
    {1500, content::Text::VideoPrize1500, content::Text::HostPrize1500},
}};

// Gives for example "Character7"; the value 1 under it means owned.
std::string OwnedKey(int character) {
    return "Character" + std::to_string(character);
}

// Character N's row (1 to 15).
const Character& Row(int character) {
    return kCharacters[static_cast<std::size_t>(character - 1)];
}

using common::Show;

} // namespace

std::int32_t ShopMenu::Price(int character) {
    return character >= 1 && character <= kCharacterCount ? Row(character).price : 0;
}

std::string_view ShopMenu::PriceLabel(int character) {
    return character >= 1 && character <= kCharacterCount ? Row(character).priceLabel : std::string_view();
}

std::int32_t ShopMenu::PrizeCoins(int index) {
    return index >= 0 && index < static_cast<int>(kPrizes.size())
               ? kPrizes[static_cast<std::size_t>(index)].coins
               : 0;
}

// The index goes back to the caller so that the announcement names the amount paid. It must lie in
// 0 to 5, as ADFinish indexes the table with it directly.
int ShopMenu::PayVideoPrize() {
    int index = engine::Random::Range(0, static_cast<int>(kPrizes.size()));
    CoinTotal::Add(PrizeCoins(index));
    return index;
}

// Null for a character without a skin, which makes Dress leave the model as it is.
std::shared_ptr<const engine::Texture> ShopMenu::SkinOf(int character) const {
    if (character < 1 || static_cast<std::size_t>(character) > skins.size()) return nullptr;
    return skins[static_cast<std::size_t>(character - 1)];
}

void ShopMenu::Dress(engine::GameObject* model, const std::shared_ptr<const engine::Texture>& skin) const {
    if (!model || !skin) return;
    // Every renderer of the model's tree, but not those of accessories hung below it: they get
    // their texture (or keep their own, as the sword does) by their own rule.
    const engine::GameObject* own[] = {kruk, cap, spectate, krukMenu, capMenu, spectMenu, hair, sword};
    auto walk = [&](auto& self, engine::GameObject& object) -> void {
        // Returning here skips the accessory's whole subtree. The model itself is exempt, since
        // ShowAccessory passes accessories in as the model.
        if (&object != model && std::find(std::begin(own), std::end(own), &object) != std::end(own)) return;
        if (auto* r = object.GetComponent<engine::MeshRenderer>(); r && r->material())
            r->material()->SetMainTexture(skin);
        for (engine::Transform* child : object.transform().children())
            self(self, child->gameObject());
    };
    walk(walk, *model);
}

void ShopMenu::ShowAccessory(engine::GameObject* accessory, bool on,
                             const std::shared_ptr<const engine::Texture>& skin) const {
    if (!accessory) return;
    accessory->SetActive(on);
    if (on) Dress(accessory, skin);
}

void ShopMenu::ClampNumb() {
    // With no skins the upper bound below would be -1, under the lower bound 0, which std::clamp
    // does not allow. With 15 skins numb stays within 0 to 14.
    if (skins.empty()) {
        numb = 0;
        return;
    }
    numb = std::clamp<std::int32_t>(numb, 0, static_cast<std::int32_t>(skins.size()) - 1);
}

void ShopMenu::Start() {
    isMenu = false;
    numb = 0;
    doit = false;
    // A missing "Player" marks a first launch. Each key is written only where absent, so
    // characters already owned are kept, and "Player" comes last so that a run broken off earlier
    // goes through the block again.
    if (!ProtectedPrefs::HasKey("Player")) {
        if (!ProtectedPrefs::HasKey("Character1")) ProtectedPrefs::SetInt("Character1", 1);
        for (int n = 2; n <= kCharacterCount; ++n) {
            if (!ProtectedPrefs::HasKey(OwnedKey(n))) ProtectedPrefs::SetInt(OwnedKey(n), 0);
        }
        if (!ProtectedPrefs::HasKey("Player")) ProtectedPrefs::SetInt("Player", 1);
    }
    Check();
    // With noMenu set the shop merely dresses the run's character, so the reward widgets and the
    // video service are left alone.
    if (!noMenu) {
        Show(rewardWindow, false);
        Show(rewardButton, true);
        engine::RewardedVideo::Current().Initialize(videoGameId);
    }
}

// Dresses everything by the saved choice and ignores numb, which is how a preview that was not
// selected is undone.
void ShopMenu::Check() {
    Show(sword, ProtectedPrefs::GetInt("Swords") > 99);
    int n = ProtectedPrefs::GetInt("Player");
    // An out-of-range choice falls back to character 1, so that Row stays within its table.
    if (n < 2 || n > kCharacterCount) n = 1;
    const Character& row = Row(n);
    std::shared_ptr<const engine::Texture> skin = SkinOf(n);
    Dress(PlayerMesh, skin);
    ShowAccessory(kruk, row.krukAndCap, skin);
    ShowAccessory(cap, row.krukAndCap, skin);
    ShowAccessory(spectate, row.spectacles, skin);
    if (!noMenu) {
        Dress(PlayerMeshMenu, skin);
        ShowAccessory(krukMenu, row.krukAndCap, skin);
        ShowAccessory(capMenu, row.krukAndCap, skin);
        ShowAccessory(spectMenu, row.spectacles, skin);
    }
    // Stands outside the noMenu test because hair has no separate menu copy; Update switches the
    // same object.
    ShowAccessory(hair, row.hair, skin);
}

void ShopMenu::Update() {
    if (engine::Input::GetKey(engine::KeyCode::Escape)) {
        Check();
        doit = false;
    }
    // When doit is true the screen already shows numb, so the saved data is not read and the
    // models are not walked every frame.
    if (!isMenu || doit) return;
    ClampNumb();
    // The preview is painted on PlayerMesh, the model Check dresses, so leaving the store has to
    // call Check to restore it.
    if (!skins.empty()) Dress(PlayerMesh, skins[static_cast<std::size_t>(numb)]);
    // skins may hold more textures than there are characters; such an extra one is previewed
    // without a price or ownership.
    if (numb < kCharacterCount) {
        int n = numb + 1;
        const Character& row = Row(n);
        std::shared_ptr<const engine::Texture> skin = SkinOf(n);
        if (SkinName) SkinName->text.clear();
        ShowAccessory(krukMenu, row.krukAndCap, skin);
        ShowAccessory(capMenu, row.krukAndCap, skin);
        ShowAccessory(spectMenu, row.spectacles, skin);
        ShowAccessory(hair, row.hair, skin);
        bool owned = ProtectedPrefs::GetInt(OwnedKey(n)) == 1;
        if (!owned && n == 1) {
            // Character 1 not owned: both buttons stay as they are.
        } else if (!owned) {
            Show(buyBtn, true);
            Show(selectBtn, false);
            if (price) price->text = std::string(row.priceLabel);
        } else {
            Show(buyBtn, false);
            Show(selectBtn, true);
            // An owned character has no price; the one of the character shown before goes.
            if (price) price->text.clear();
            if (selectButtonText)
                selectButtonText->text = content::GameStrings::Get(
                    ProtectedPrefs::GetInt("Player") == n ? content::Text::Selected : content::Text::Select);
        }
    }
    doit = true;
}

void ShopMenu::isMenuOn() {
    AdvertisingSystem::ADShowNative();
    isMenu = true;
    doit = false;
}

void ShopMenu::isMenuOff() {
    AdvertisingSystem::ADShowTable();
    isMenu = false;
    Check();
}

// The arrows keep `numb` within the skins at once, not only at the next refresh, so that a buy
// or select pressed in the same frame never acts on a character that does not exist.
void ShopMenu::lRow() {
    AdvertisingSystem::ADShowPop();
    doit = false;
    numb -= 1;
    ClampNumb();
}

void ShopMenu::rRow() {
    AdvertisingSystem::ADShowPop();
    doit = false;
    numb += 1;
    ClampNumb();
}

void ShopMenu::BuyButton() {
    doit = false;
    // numb counts from 0 and characters from 1: numb 4 buys character 5 for 50 000 coins.
    int n = numb + 1;
    if (n == 1) {
        if (CoinTotal::Get() >= 0) {
            ProtectedPrefs::SetInt("Character1", 1);
            CoinTotal::Add(0); // stores the total as it is on disk, never an older copy
        }
        return;
    }
    if (n < 2 || n > kCharacterCount) return;
    const Character& row = Row(n);
    // Spend checks and takes the price in one step, and ownership is written only after it
    // succeeds, so a refusal changes nothing.
    if (!CoinTotal::Spend(row.price)) return;
    ProtectedPrefs::SetInt(OwnedKey(n), 1);
}

void ShopMenu::SelectButton() {
    doit = false;
    // numb 1 to 14 gives characters 2 to 15; anything else selects character 1.
    ProtectedPrefs::SetInt("Player", numb >= 1 && numb <= 14 ? numb + 1 : 1);
}

void ShopMenu::RewardVideo() {
    engine::RewardedVideo& service = engine::RewardedVideo::Current();
    if (!service.IsReady(kPlacement)) return;
    // The service may answer after this shop is gone (the scene was left): the prize of a
    // finished video is still paid then, without the announcement.
    std::weak_ptr<int> alive = alive_;
    service.Show(kPlacement, [this, alive](engine::ShowResult result) {
        // alive expires once the shop lets go of alive_, so this test has to come before
        // HandleShowResult, which starts a coroutine on the shop.
        if (!alive.expired()) {
            HandleShowResult(result);
        } else if (result == engine::ShowResult::Finished) {
            PayVideoPrize();
        }
    });
}

void ShopMenu::HandleShowResult(engine::ShowResult result) {
    switch (result) {
    case engine::ShowResult::Finished:
        // Paid the moment the video is known to be watched to the end: leaving the menu before
        // the announcement closes must not lose it.
        StartCoroutine(ADFinish(PayVideoPrize()));
        break;
    case engine::ShowResult::Skipped:
        engine::Log::Info("The ad was skipped before reaching the end.");
        break;
    case engine::ShowResult::Failed:
        engine::Log::Error("The ad failed to be shown.");
        break;
    }
}

// Only announces; the coins of index were paid before the coroutine began. The window opens after
// 1.7 seconds and closes 3 seconds later.
engine::Task ShopMenu::ADFinish(int index) {
    if (rewardInfo)
        rewardInfo->text = content::GameStrings::Get(kPrizes[static_cast<std::size_t>(index)].video);
    co_await engine::WaitSeconds{1.7f};
    Show(rewardWindow, true);
    AudiosManagerState::Play("Push");
    co_await engine::WaitSeconds{3.0f};
    Show(rewardWindow, false);
    // A draw of 0 brings the reward button back and any other hides it, so another video is not
    // offered each time.
    Show(rewardButton, engine::Random::Range(0, 2) == 0);
}

void ShopMenu::GetCoins() {
    AdvertisingSystem::ADShowAward("coins");
}

// Opens the window at once, unlike ADFinish, and pays in the same call; the 3-second timer only
// closes the window, so the coins do not depend on it.
void ShopMenu::CoinsCallBack() {
    int index = engine::Random::Range(0, static_cast<int>(kPrizes.size()));
    const Prize& prize = kPrizes[static_cast<std::size_t>(index)];
    if (rewardInfo) rewardInfo->text = content::GameStrings::Get(prize.host);
    Show(rewardWindow, true);
    Invoke(3.0f, [this] { SetRewardPlane(); });
    AudiosManagerState::Play("Push");
    CoinTotal::Add(prize.coins);
}

void ShopMenu::SetRewardPlane() {
    Show(rewardWindow, false);
}

void ShopMenu::ShowMore() {
    AdvertisingSystem::ADShowMoreExciting();
}

void ShopMenu::ShowYS() {
    AdvertisingSystem::YinSiZhengCe();
}

void ShopMenu::CheckSceneData(engine::SceneDataCheck& out) const {
    const engine::GameObject& self = gameObject();
    if (skins.size() != static_cast<std::size_t>(kCharacterCount))
        out.Add(self, "ShopMenu.skins holds " + std::to_string(skins.size()) + " textures, not " +
                          std::to_string(kCharacterCount));
    for (std::size_t i = 0; i < skins.size(); ++i) {
        if (!skins[i]) out.Add(self, "ShopMenu.skins[" + std::to_string(i) + "] is empty");
    }
    // Dressing the run's character (noMenu) uses the worn model and its accessories only; the
    // store also shows the menu model and its own widgets.
    std::vector<std::pair<const char*, const void*>> refs = {
        {"PlayerMesh", PlayerMesh}, {"kruk", kruk}, {"cap", cap},
        {"spectate", spectate},     {"hair", hair}, {"sword", sword}};
    if (!noMenu) {
        refs.insert(refs.end(), {{"PlayerMeshMenu", PlayerMeshMenu},
                                 {"krukMenu", krukMenu},
                                 {"capMenu", capMenu},
                                 {"spectMenu", spectMenu},
                                 {"SkinName", SkinName},
                                 {"price", price},
                                 {"selectButtonText", selectButtonText},
                                 {"buyBtn", buyBtn},
                                 {"selectBtn", selectBtn},
                                 {"rewardWindow", rewardWindow},
                                 {"rewardInfo", rewardInfo},
                                 {"rewardButton", rewardButton}});
    }
    for (const auto& [field, ptr] : refs) {
        if (!ptr) out.NotSet(self, "ShopMenu", field);
    }
    // The menu model is replaced by null when noMenu is set, and a missing model is skipped here
    // because the loop above has reported it.
    for (const engine::GameObject* model : {PlayerMesh, noMenu ? nullptr : PlayerMeshMenu}) {
        // Dress paints through MeshRenderer, so a model without one anywhere in its tree would
        // never change its look.
        if (model && !model->GetComponentInChildren<engine::MeshRenderer>())
            out.Add(*model, "a character model without a renderer cannot be dressed");
    }
}

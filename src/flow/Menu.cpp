#include "flow/Menu.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "content/GameStrings.h"
#include "persistence/ProtectedPrefs.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/SceneDataCheck.h"
#include "platform/SceneManager.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"
#include "state/Common.h"

namespace {

constexpr const char* kRunScene = "main";

// The level table shared by the four power-ups: bar fill and price label by level, and the
// price of the level after it.
constexpr std::array<float, 6> kFill = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
// The price of the next level; the top level shows the "Full!" text in its place.
constexpr std::array<const char*, 5> kPriceLabel = {"1000", "3000", "5000", "7000", "9000"};
constexpr std::array<std::int32_t, 5> kPrice = {1000, 3000, 5000, 7000, 9000};

using common::Show;

} // namespace

void Menu::Start() {
    Show(backgroundBar, false);
    Show(playButton, true);
    if (ProtectedPrefs::HasKey("Mute")) {
        const bool soundOn = ProtectedPrefs::GetInt("Mute") != 0;
        Show(uMuteBtn, soundOn);
        Show(muteBtn, !soundOn);
    } else {
        uMute();
    }
    PowerUpdate();
}

void Menu::Update() {
    if (engine::Input::GetKey(engine::KeyCode::Escape)) {
        Show(mainPanel, false);
        Show(quitPanel, true);
        Show(storeWindow, false);
        Show(characterStore, false);
        Show(achivementPanel, false);
    }
    if (storeWindow && storeWindow->activeInHierarchy() && ProtectedPrefs::HasKey("Coins") && coins)
        coins->text = std::to_string(ProtectedPrefs::GetInt("Coins"));
}

void Menu::OnDestroy() {
    // The menu scene goes in the same end-of-frame step that completes the load, so the
    // sequence never sees the done flag in a frame of its own: a load whose every step has run
    // when the menu is destroyed is the load that replaced it.
    if (loading_ && async && async->progress >= 1.0f) LogLoadingComplete();
}

void Menu::Play() {
    // A second press while the sequence runs would start a second sequence on the same load.
    if (loading_) return;
    Show(backgroundBar, true);
    StartCoroutine(StartGo());
}

engine::Task Menu::StartGo() {
    loading_ = true;
    Show(playButton, false);
    async = engine::SceneManager::Current().LoadSceneAsync(kRunScene);
    if (!async) {
        // No run scene in this build (the manager has logged it): give the menu back.
        loading_ = false;
        Show(backgroundBar, false);
        Show(playButton, true);
        co_return;
    }
    for (;;) {
        if (async->isDone) {
            LogLoadingComplete();
            co_return;
        }
        const float progress = async->progress;
        if (progressText)
            progressText->text = engine::FormatText(content::GameStrings::Get(content::Text::Loading),
                                                    std::to_string(std::lround(progress * 100.0f)));
        if (lineBar) lineBar->SetFillAmount(progress);
        co_await engine::NextFrame{};
    }
}

void Menu::LogLoadingComplete() {
    if (completeLogged_) return;
    completeLogged_ = true;
    engine::Log::Info("Loading complete");
}

void Menu::Quit() {
    engine::Application::Quit();
}

void Menu::Mute() {
    ProtectedPrefs::SetInt("Mute", 0);
    if (bAudio) bAudio->SetMute(true);
}

void Menu::uMute() {
    ProtectedPrefs::SetInt("Mute", 1);
    if (bAudio) bAudio->SetMute(false);
}

void Menu::Shop() {
    if (coins) coins->text = std::to_string(ProtectedPrefs::GetInt("Coins"));
}

void Menu::LifesBuy() {
    // Paid from the total as stored at the moment of the purchase, so no coin written in between
    // (by this process or another) is lost.
    if (!ProtectedPrefs::TakeInt("Coins", kLifePrice, 0)) return;
    ProtectedPrefs::AddInt("Potatos", 1, 0);
}

void Menu::MagnetUp() {
    BuyLevel("m_LvL", magLevel);
}
void Menu::ShousUp() {
    BuyLevel("b_LvL", botLevel);
}
void Menu::KoverUp() {
    BuyLevel("k_LvL", koverLevel);
}
void Menu::DoubleUp() {
    BuyLevel("d_LvL", dcLevel);
}

void Menu::BuyLevel(std::string_view key, std::int32_t level) {
    bool bought = false;
    bool boughtElsewhere = false;
    for (std::size_t step = 0; step < kPrice.size() && !bought && !boughtElsewhere; ++step) {
        if (level == static_cast<std::int32_t>(step) && ProtectedPrefs::TakeInt("Coins", kPrice[step], 0)) {
            // The level moves up only from the one this menu showed; when another game process
            // on the same saved data bought it in between, the coins go back.
            if (ProtectedPrefs::ReplaceInt(key, level, level + 1, 0)) {
                bought = true;
            } else {
                ProtectedPrefs::AddInt("Coins", kPrice[step], 0);
                boughtElsewhere = true;
            }
        }
    }
    if (!bought && !boughtElsewhere) Show(ADPlane, true);
    PowerUpdate();
}

void Menu::PowerUpdate() {
    magLevel = ShowLevel("m_LvL", magnetP, tMagnit);
    botLevel = ShowLevel("b_LvL", ShouseP, tShouses);
    koverLevel = ShowLevel("k_LvL", KoverP, tKover);
    dcLevel = ShowLevel("d_LvL", dcP, tdoublecoin);
}

std::int32_t Menu::ShowLevel(std::string_view key, engine::UiImage* bar, engine::UiText* label) {
    if (!ProtectedPrefs::HasKey(key)) {
        if (bar) bar->SetFillAmount(0.0f);
        if (label) label->text = kPriceLabel[0];
        return 0;
    }
    const std::int32_t level = ProtectedPrefs::GetInt(key);
    // Any other saved value (0, negative, above the top) leaves bar and label as they are.
    if (level >= 1 && level <= kMaxLevel) {
        const auto i = static_cast<std::size_t>(level);
        if (bar) bar->SetFillAmount(kFill[i]);
        if (label)
            label->text = i < kPriceLabel.size()
                              ? std::string(kPriceLabel[i])
                              : std::string(content::GameStrings::Get(content::Text::LevelsFull));
    }
    return level;
}

void Menu::CheckSceneData(engine::SceneDataCheck& out) const {
    const engine::GameObject& self = gameObject();
    const std::pair<const char*, const void*> refs[] = {{"mainPanel", mainPanel},
                                                        {"quitPanel", quitPanel},
                                                        {"achivementPanel", achivementPanel},
                                                        {"storeWindow", storeWindow},
                                                        {"characterStore", characterStore},
                                                        {"bAudio", bAudio},
                                                        {"uMuteBtn", uMuteBtn},
                                                        {"muteBtn", muteBtn},
                                                        {"coins", coins},
                                                        {"playButton", playButton},
                                                        {"backgroundBar", backgroundBar},
                                                        {"lineBar", lineBar},
                                                        {"progressText", progressText},
                                                        {"magnetP", magnetP},
                                                        {"ShouseP", ShouseP},
                                                        {"KoverP", KoverP},
                                                        {"dcP", dcP},
                                                        {"tMagnit", tMagnit},
                                                        {"tShouses", tShouses},
                                                        {"tKover", tKover},
                                                        {"tdoublecoin", tdoublecoin},
                                                        {"ADPlane", ADPlane}};
    for (const auto& [field, ptr] : refs) {
        if (!ptr) out.NotSet(self, "Menu", field);
    }
    if (lineBar && lineBar->fillMethod == engine::UiFillMethod::None)
        out.Add(lineBar->gameObject(), "the loading bar's image has no fill method");
    if (playButton && backgroundBar && backgroundBar->transform().IsChildOf(playButton->transform()))
        out.Add(*backgroundBar, "the loading bar must not sit below the play button it replaces");
}

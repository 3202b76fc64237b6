/*
 * Drives a run from shared flags and saved values. Update calls ReviveCountdown first and
 * DeathDispatch last, so an offer made by DeathDispatch starts counting on the next frame. Of the
 * flags that steer the two, lifesave marks an offer as made, loadS marks it as expired and SaveMe
 * marks it as accepted through SaveLife. An expired offer and a death without lives both lead to
 * GameOver, which moves the run's coins and best score into the saved data.
 */
#include "flow/GameControll.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "host/AdvertisingSystem.h"
#include "persistence/ProtectedPrefs.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SceneDataCheck.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"
#include "state/Common.h"
#include "state/ControllerState.h"
#include "state/itemAbsorbState.h"

namespace {

constexpr glm::vec4 kWhite{1, 1, 1, 1};
constexpr glm::vec4 kRed{1, 0, 0, 1};
constexpr glm::vec4 kYellow{1, 0.92f, 0.016f, 1};

void SetText(engine::UiText* label, std::string text) {
    if (label) label->text = std::move(text);
}

using common::Show;

/// The score as the HUD writes it: the whole distance, at least `digits` digits, then a "0".
std::string ScoreText(float distance, int digits) {
    char buf[32];
    // The width pads the rounded distance, and the last 0 is a literal: 123.4 gives "00001230"
    // with 7 digits and "1230" with 1.
    std::snprintf(buf, sizeof buf, "%0*ld0", digits, std::lround(distance));
    return buf;
}

} // namespace

void GameControll::Start() {
    // isRestart only loads the scene, so a run restarted from the pause arrives here with the
    // scale still at 0.
    engine::Time::SetTimeScale(1.0f);
    StopAllCoroutines();
    dist = 0.0f;
    coin = 0;
    changeScorecolor = false;
    if (distance) distance->color = kWhite;
    pause = false;
    SaveMe = false;
    lifesave = false;
    lcoin = ProtectedPrefs::HasKey("Coins") ? ProtectedPrefs::GetInt("Coins") : 0;
    GetPotato();
    sl = saveButton ? saveButton->GetComponent<engine::UiImage>() : nullptr;
}

void GameControll::Update() {
    const float dt = engine::Time::deltaTime();
    ReviveCountdown(dt);
    // The flag asks for one fresh read of the saved lives; GetPotato clears it, so the store is
    // not read for them again each frame.
    if (itemAbsorbState::getPotato) GetPotato();
    SetText(coine, std::to_string(coin));
    SetText(distance, ScoreText(ControllerState::Distance, 7));

    // New best: blink red and white twice over 2.5 s, then stay yellow for the run.
    if (ControllerState::Distance > 50.0f &&
        ControllerState::Distance > ProtectedPrefs::GetFloat("HighScore") && !changeScorecolor) {
        cc += dt;
        if (distance) {
            // A cc exactly on a boundary, such as 1.0, matches no branch and keeps the last colour
            // for that frame.
            if (cc < 1.0f) distance->color = kRed;
            else if (cc > 1.0f && cc < 1.5f) distance->color = kWhite;
            else if (cc > 1.5f && cc < 2.0f) distance->color = kRed;
            else if (cc > 2.0f && cc < 2.5f) distance->color = kWhite;
        }
        if (cc > 2.5f) {
            if (distance) distance->color = kYellow;
            cc = 0.0f;
            // Closes the whole branch, so nothing here repaints the yellow until Start clears the
            // flag.
            changeScorecolor = true;
        }
    }

    DeathDispatch();
}

void GameControll::ReviveCountdown(float dt) {
    if (!lifesave || !ControllerState::iDie || loadS || SaveMe) return;
    Show(SaveLifePanel, true);
    timerl += dt;
    // Half the bar per second empties a full image in the same two seconds that timerl allows:
    // after 0.5 s it stands at 0.75.
    if (sl) sl->SetFillAmount(sl->fillAmount() - 0.5f * dt);
    if (timerl >= 2.0f) {
        timerl = 0.0f;
        if (sl) sl->SetFillAmount(1.0f);
        Show(SaveLifePanel, false);
        StartCoroutine(GameOver());
        // Stops the countdown from running again. lifesave stays true, so DeathDispatch does not
        // make a second offer for the same death.
        loadS = true;
    }
}

void GameControll::DeathDispatch() {
    if (!ControllerState::iDie) return;
    const std::int32_t lives = ProtectedPrefs::GetInt("Potatos");
    // Once the panel is open, later frames of the same death do not start GameOver again, which
    // would bank the coins twice.
    const bool gameOverShown = GameOverPanel && GameOverPanel->activeSelf();
    if (lives <= 0 && !gameOverShown) {
        Show(MainMenuPanel, false);
        StartCoroutine(GameOver());
    } else if (lives >= 1 && !lifesave) {
        Show(MainMenuPanel, false);
        lifesave = true;
        // Start leaves loadS alone, so a true left by an earlier expired offer would otherwise
        // block this countdown.
        loadS = false;
    }
}

void GameControll::isPause() {
    AdvertisingSystem::ADShowNative();
    pause = true;
    engine::Time::SetTimeScale(0.0f);
}

void GameControll::isContinue() {
    engine::Time::SetTimeScale(1.0f);
    pause = false;
}

void GameControll::isRestart() { engine::SceneManager::Current().LoadScene(1); }

void GameControll::isMainMenu() {
    AdvertisingSystem::ADShowNative();
    // A run left while paused must not freeze the menu: its gift banner, reward window and
    // character all run on game time.
    engine::Time::SetTimeScale(1.0f);
    pause = false;
    engine::SceneManager::Current().LoadScene(0);
}

void GameControll::SaveLife() {
    Show(SaveLifePanel, false);
    ProtectedPrefs::AddInt("Potatos", -1, 0);
    // AudiosManager tests iDie before SaveMe, so the music comes back only once this is cleared.
    ControllerState::iDie = false;
    SaveMe = true;
    lifesave = false;
    // Must follow the AddInt, so that the label shows the count after payment: 3 lives become 2.
    GetPotato();
    Show(MainMenuPanel, true);
    // Gives the next offer its full two seconds and a full bar, however late this one was taken.
    timerl = 0.0f;
    if (sl) sl->SetFillAmount(1.0f);
}

void GameControll::Fuhuo() { AdvertisingSystem::ADShowAward("fuhuo"); }

void GameControll::Watch() {
    if (watchHandler) {
        watchHandler();
        return;
    }
    engine::Log::Info("no window to watch the last run in; blockrun --replay FILE plays it in one");
}

void GameControll::GetPotato() {
    pCount = ProtectedPrefs::HasKey("Potatos") ? ProtectedPrefs::GetInt("Potatos") : 0;
    SetText(potatoCount, std::to_string(pCount));
    itemAbsorbState::getPotato = false;
}

engine::Task GameControll::GameOver() {
    AdvertisingSystem::ADShowNative();
    dist = ControllerState::Distance;
    // The upper bounds are inclusive: 50 earns one star, 50.1 two, and anything above 100 three.
    const int stars = dist <= 10.0f ? 0 : dist <= 50.0f ? 1 : dist <= 100.0f ? 2 : 3;
    for (int i = 0; i < 3; ++i) Show(starsRate[static_cast<std::size_t>(i)], i < stars);
    Show(GameOverPanel, true);
    Show(powerPanel, false);
    // Bank the run's coins on the total as stored now, not as read when the run began: any
    // write to "Coins" in between (a reward paid by the host during the run, another process on
    // the same data) must not be lost. The total stays within the 32-bit range.
    ProtectedPrefs::AddInt("Coins", coin, 0);
    SetText(goCoin, std::to_string(coin));
    SetText(goScore, ScoreText(dist, 1));
    // Raised before the label below reads it, so a run of 120 against a saved 80 shows "1200" as
    // the best.
    ProtectedPrefs::MaxFloat("HighScore", dist, 0.0f);
    SetText(goBScore, ScoreText(ProtectedPrefs::HasKey("HighScore") ? ProtectedPrefs::GetFloat("HighScore") : dist, 1));
    co_await engine::NextFrame{};
}

void GameControll::CheckSceneData(engine::SceneDataCheck& out) const {
    const engine::GameObject& self = gameObject();
    const std::pair<const char*, const void*> refs[] = {{"coine", coine},
                                                        {"distance", distance},
                                                        {"potatoCount", potatoCount},
                                                        {"goCoin", goCoin},
                                                        {"goScore", goScore},
                                                        {"goBScore", goBScore},
                                                        {"MainMenuPanel", MainMenuPanel},
                                                        {"GameOverPanel", GameOverPanel},
                                                        {"powerPanel", powerPanel},
                                                        {"SaveLifePanel", SaveLifePanel},
                                                        {"saveButton", saveButton}};
    for (const auto& [field, ptr] : refs) {
        if (!ptr) out.NotSet(self, "GameControll", field);
    }
    for (std::size_t i = 0; i < starsRate.size(); ++i) {
        if (!starsRate[i]) out.NotSet(self, "GameControll", "starsRate[" + std::to_string(i) + "]");
    }
    // A missing button is already reported by the loop above. Without an image, sl stays null and
    // the offer would run with no draining bar.
    if (saveButton && !saveButton->GetComponent<engine::UiImage>())
        out.Add(*saveButton, "the revive button has no image");
}

#pragma once
// The run controller: resets the run's shared flags on the scene's first frame, keeps the HUD
// current (coins, distance score, lives, the new-best blink), offers pause, continue, restart and
// back-to-menu, and runs the death handling: the two-second revive offer for a life and the
// game-over sequence that banks the coins, rates the run and keeps the best score.

#include <array>
#include <cstdint>
#include <functional>

#include "platform/Behaviour.h"
#include "state/GameControllState.h"

namespace engine {
class GameObject;
class UiImage;
class UiText;
} // namespace engine

class GameControll : public engine::Behaviour, public GameControllState {
public:
    // --- Run state: the static members of GameControllState (coin, pause, SaveMe, loadS).

    // --- Scene data.
    engine::UiText* coine = nullptr;         ///< coins of this run
    engine::UiText* distance = nullptr;      ///< the distance score
    engine::UiText* potatoCount = nullptr;   ///< lives
    engine::UiText* goCoin = nullptr;        ///< game-over panel: coins
    engine::UiText* goScore = nullptr;       ///< game-over panel: score
    engine::UiText* goBScore = nullptr;      ///< game-over panel: best score
    engine::GameObject* MainMenuPanel = nullptr; ///< shown during play
    engine::GameObject* GameOverPanel = nullptr;
    engine::GameObject* powerPanel = nullptr;    ///< hidden when the game-over panel opens
    engine::GameObject* SaveLifePanel = nullptr; ///< the revive offer
    engine::GameObject* saveButton = nullptr;    ///< the revive button; its image drains with the offer
    std::array<engine::GameObject*, 3> starsRate{}; ///< the three stars of the game-over panel

    // --- Entry points.
    /// Scene data: every panel, text and star field, and a revive button with an image.
    void CheckSceneData(engine::SceneDataCheck& out) const override;
    void Start() override;
    void Update() override;

    // --- Button actions.
    void isPause();
    void isContinue();
    void isRestart();
    void isMainMenu();
    /// Revive for one life: the character runs on behind the four-second shield.
    void SaveLife();
    /// Asks the host for the revive advert; nothing else.
    void Fuhuo();
    /// Plays the last run again (the game-over panel's WATCH button) through `watchHandler`;
    /// without one (no window to watch in) it says so in the log.
    void Watch();
    /// What Watch calls: the program's viewer of the last run, installed by the window.
    static inline std::function<void()> watchHandler;

    /// Shows the saved number of lives.
    void GetPotato();
    /// A new game-over sequence; start it with StartCoroutine.
    engine::Task GameOver();

    /// The run's final distance as the game-over sequence took it.
    float finalDistance() const { return dist; }

private:
    /// Step A of the frame: the revive offer's countdown.
    void ReviveCountdown(float dt);
    /// Step B of the frame: what a death leads to.
    void DeathDispatch();

    std::int32_t lcoin = 0;
    std::int32_t pCount = 0;
    float timerl = 0.0f;
    bool lifesave = false;
    engine::UiImage* sl = nullptr;
    bool changeScorecolor = false;
    float cc = 0.0f;
    float dist = 0.0f;
};

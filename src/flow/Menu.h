#pragma once
// The menu scene's main behaviour: the sound buttons and the saved sound setting, the Play
// button that loads the run scene "main" in the background behind a progress bar, quitting,
// the life purchase, the coin label of the store window, the back key (quit panel) and the
// power-up upgrade shop with its level bars and prices.

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/Behaviour.h"

namespace engine {
class AudioSource;
class GameObject;
class UiImage;
class UiText;
struct AsyncOperation;
} // namespace engine

class Menu : public engine::Behaviour {
public:
    /// Price of one life in coins.
    static constexpr std::int32_t kLifePrice = 1500;
    /// Highest upgrade level of a power-up.
    static constexpr std::int32_t kMaxLevel = 5;

    // --- Panels and widgets (scene data).
    /// The main menu panel.
    engine::GameObject* mainPanel = nullptr;
    /// The quit confirmation panel, shown by the back key.
    engine::GameObject* quitPanel = nullptr;
    /// The missions window.
    engine::GameObject* achivementPanel = nullptr;
    /// The store window (lives and upgrades).
    engine::GameObject* storeWindow = nullptr;
    /// The character-store window.
    engine::GameObject* characterStore = nullptr;
    /// The music source that the sound buttons mute and unmute.
    engine::AudioSource* bAudio = nullptr;
    /// The sound button shown while sound is on.
    engine::GameObject* uMuteBtn = nullptr;
    /// The sound button shown while sound is off.
    engine::GameObject* muteBtn = nullptr;
    /// The saved coin total, shown in the store window.
    engine::UiText* coins = nullptr;
    /// The play button; hidden once loading begins.
    engine::GameObject* playButton = nullptr;
    /// The loading bar with its background; hidden until Play.
    engine::GameObject* backgroundBar = nullptr;
    /// The loading bar's fill.
    engine::UiImage* lineBar = nullptr;
    /// The loading percentage.
    engine::UiText* progressText = nullptr;

    // --- Upgrade shop (scene data and cached levels).
    /// Levels as last read by PowerUpdate; the buy operations decide from them.
    std::int32_t magLevel = 0;
    std::int32_t botLevel = 0;
    std::int32_t koverLevel = 0;
    std::int32_t dcLevel = 0;
    /// Level bars (fill amount = level / 5).
    engine::UiImage* magnetP = nullptr;
    engine::UiImage* ShouseP = nullptr;
    engine::UiImage* KoverP = nullptr;
    engine::UiImage* dcP = nullptr;
    /// Price labels of the next level, or "Full!".
    engine::UiText* tMagnit = nullptr;
    engine::UiText* tShouses = nullptr;
    engine::UiText* tKover = nullptr;
    engine::UiText* tdoublecoin = nullptr;
    /// Shown when a buy is refused (too few coins, or already at the top level).
    engine::GameObject* ADPlane = nullptr;

    /// The asynchronous load of the run scene once Play was pressed; null before.
    std::shared_ptr<engine::AsyncOperation> async;

    // --- Button operations.
    /// Shows the loading bar and starts the loading sequence (once; later presses are ignored).
    void Play();
    /// Quits the application.
    void Quit();
    /// Stores 0 under "Mute" (sound off) and mutes bAudio.
    void Mute();
    /// Stores 1 under "Mute" (sound on) and unmutes bAudio.
    void uMute();
    /// Sets the coin label to the saved "Coins".
    void Shop();
    /// Buys a life for 1500 coins when the saved total allows it; otherwise nothing.
    void LifesBuy();
    /// Buy the next level of the magnet, the jump boots, the flight and the double coins.
    void MagnetUp();
    void ShousUp();
    void KoverUp();
    void DoubleUp();

    /// Refreshes the four cached levels, bars and price labels from the store.
    void PowerUpdate();
    /// The loading sequence: starts loading "main" and shows its progress each frame.
    engine::Task StartGo();

    /// The loading sequence is running (Play was pressed).
    bool loading() const { return loading_; }

    /// Scene data: every panel, button and text field, and a loading bar that fills and does not
    /// sit below the play button.
    void CheckSceneData(engine::SceneDataCheck& out) const override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    /// Buys one level of the power-up saved under `key` whose cached level is `level`.
    void BuyLevel(std::string_view key, std::int32_t level);
    /// Shows one power-up's saved level on its bar and label; returns the cached level.
    static std::int32_t ShowLevel(std::string_view key, engine::UiImage* bar, engine::UiText* label);
    void LogLoadingComplete();

    bool loading_ = false;
    bool completeLogged_ = false;
};

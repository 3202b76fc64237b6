#pragma once
// The character shop and the coin rewards of the menu scene, and the dresser of the runner in
// the run scene (`noMenu` set). Fifteen characters share one body and differ by skin and, for
// four of them, by accessories; character 1 is owned from the start, the others are bought with
// coins, then selected. The selected skin dresses the menu's models and the runner; the sword
// is shown once 100 swords have been collected.
//
// Coin rewards: a rewarded video (placement "rewardedVideo") pays a random prize announced in
// English; the host's reward advert calls CoinsCallBack, which pays one announced in Chinese.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/RewardedVideo.h"

namespace engine {
class GameObject;
class Texture;
class UiText;
} // namespace engine

class ShopMenu : public engine::Behaviour {
public:
    /// Number of characters.
    static constexpr int kCharacterCount = 15;
    /// The rewarded-video placement of the coin reward.
    static constexpr const char* kPlacement = "rewardedVideo";

    // --- Scene data of the shop.
    /// One skin per character; character N uses entry N - 1 (15 entries).
    std::vector<std::shared_ptr<const engine::Texture>> skins;
    /// The model of the browsing view and of the applied selection; in the run scene the runner.
    engine::GameObject* PlayerMesh = nullptr;
    /// The menu's second model, textured only when a selection is applied.
    engine::GameObject* PlayerMeshMenu = nullptr;
    /// Accessories that go with PlayerMesh.
    engine::GameObject* kruk = nullptr;
    engine::GameObject* cap = nullptr;
    engine::GameObject* spectate = nullptr;
    /// The same accessories for the browsing view and PlayerMeshMenu.
    engine::GameObject* krukMenu = nullptr;
    engine::GameObject* capMenu = nullptr;
    engine::GameObject* spectMenu = nullptr;
    /// The hair accessory, one object for every view.
    engine::GameObject* hair = nullptr;
    /// The sword accessory.
    engine::GameObject* sword = nullptr;
    /// Cleared at every refresh of the browsing view.
    engine::UiText* SkinName = nullptr;
    /// Price of the browsed character.
    engine::UiText* price = nullptr;
    /// Caption of the select button: "Select" or "Selected".
    engine::UiText* selectButtonText = nullptr;
    /// Buy and select buttons of the browsing view.
    engine::GameObject* buyBtn = nullptr;
    engine::GameObject* selectBtn = nullptr;
    /// True for the run scene's instance, which only dresses the runner.
    bool noMenu = false;

    // --- Scene data of the coin rewards.
    /// The window that announces a prize.
    engine::GameObject* rewardWindow = nullptr;
    /// The prize message inside rewardWindow.
    engine::UiText* rewardInfo = nullptr;
    /// The button that starts the video path.
    engine::GameObject* rewardButton = nullptr;
    /// Game id given to the rewarded-video service on the first frame.
    std::string videoGameId = "blockrun";

    // --- State.
    /// The browsing view is open.
    bool isMenu = false;
    /// Index of the browsed character (character number - 1).
    std::int32_t numb = 0;
    /// The browsing view is up to date.
    bool doit = false;

    // --- Character shop buttons.
    /// Opens the browsing view (after a native advert).
    void isMenuOn();
    /// Closes the browsing view (after a table advert) and applies the selection.
    void isMenuOff();
    /// Browses one character to the left.
    void lRow();
    /// Browses one character to the right.
    void rRow();
    /// Buys the browsed character when the coins suffice.
    void BuyButton();
    /// Selects the browsed character.
    void SelectButton();
    /// Applies the selected character's skin and accessories (and the sword) to the models.
    void Check();

    // --- Coin reward buttons and callbacks.
    /// Shows the rewarded video when it is ready.
    void RewardVideo();
    /// The video's outcome: a finished video pays its prize at once, then announces it.
    void HandleShowResult(engine::ShowResult result);
    /// Announces a video prize already paid: `index` into the prize table.
    engine::Task ADFinish(int index);
    /// Asks the host for its coins reward advert.
    void GetCoins();
    /// The host granted its coins reward: pays and announces a prize.
    void CoinsCallBack();
    /// Hides the reward window.
    void SetRewardPlane();
    /// Opens the host's show-more page.
    void ShowMore();
    /// Opens the host's privacy-policy page.
    void ShowYS();

    /// The price in coins of character `character` (1 to 15), and its price label as shown
    /// ("10 000"); 0 and "" outside.
    static std::int32_t Price(int character);
    static std::string_view PriceLabel(int character);

    /// Coins of prize `index` (0 to 5); 0 outside.
    static std::int32_t PrizeCoins(int index);
    /// Draws a prize index, pays it into the coin total and returns it (what a finished video
    /// does, also when the shop is gone by the time the video ends).
    static int PayVideoPrize();

    /// Scene data: the skins, the worn model and accessories, and in the store the menu model and
    /// its widgets.
    void CheckSceneData(engine::SceneDataCheck& out) const override;
    void Start() override;
    void Update() override;

private:
    void Dress(engine::GameObject* model, const std::shared_ptr<const engine::Texture>& skin) const;
    void ShowAccessory(engine::GameObject* accessory, bool on,
                       const std::shared_ptr<const engine::Texture>& skin) const;
    std::shared_ptr<const engine::Texture> SkinOf(int character) const;
    void ClampNumb();

    // Tells a late video callback whether this shop is still alive.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

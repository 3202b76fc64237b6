#pragma once
// The menu scene's UI on the 1080 x 1920 reference canvas: the main panel (title, play and its
// loading bar, quit, sound, the window buttons, coin rewards and the host's pages), the upgrade
// store with its refusal notice, the character store, the missions window, the daily gift
// announcement, the coin reward's prize and the quit panel. Every button carries the name of
// the operation it calls, so headless runs can press it by name.

#include <array>

#include "pickups/CollectibleCatalogue.h"
#include "platform/Scene.h"

class Menu;
class ShopMenu;

namespace engine {
class UiText;
}

namespace scenes {

class MenuNotice;

/// The widgets the meta behaviours of the menu are wired to.
struct MenuUiParts {
    /// The menu behaviour, its widget fields filled.
    Menu* menu = nullptr;
    /// The root of every widget.
    engine::GameObject* canvas = nullptr;
    /// The missions window and its progress label of each collectible, in the catalogue's order.
    engine::GameObject* missionsPanel = nullptr;
    std::array<engine::UiText*, CollectibleCatalogue::kCount> missionLabels{};
    /// The daily gift announcement and its text.
    engine::GameObject* giftPanel = nullptr;
    engine::UiText* giftText = nullptr;
    /// The coin reward's prize window, its text, and the button asking for the reward.
    engine::GameObject* rewardWindow = nullptr;
    engine::UiText* rewardInfo = nullptr;
    engine::GameObject* rewardButton = nullptr;
    /// The character store's buy and select buttons (sharing a place), the select button's
    /// caption, the price and the character's name.
    engine::GameObject* buyBtn = nullptr;
    engine::GameObject* selectBtn = nullptr;
    engine::UiText* selectButtonText = nullptr;
    engine::UiText* price = nullptr;
    engine::UiText* skinName = nullptr;
    /// The question asked before an expensive character is bought, and its text.
    engine::GameObject* buyConfirm = nullptr;
    engine::UiText* buyConfirmText = nullptr;
    /// The coin balances of the main panel and of the character store (the store window's is
    /// the menu's `coins`), and the lives owned, in the store window.
    engine::UiText* menuBalance = nullptr;
    engine::UiText* shopBalance = nullptr;
    engine::UiText* livesOwned = nullptr;
    /// What a press could not do: the store window's refusal notice (the menu's `ADPlane`) and
    /// the one above every window.
    MenuNotice* storeNotice = nullptr;
    MenuNotice* notice = nullptr;
};

/// Builds the Menu object and the canvas, and fills the menu's widget fields. The buttons are
/// left unbound (WireMenuButtons binds them) and the missions window is left shown: its list
/// must be created before it is hidden.
MenuUiParts BuildMenuUi(engine::Scene& scene);

/// Binds every button under the canvas to its operation, the menu's or the character shop's,
/// from one table. A press that buys nothing for want of coins, or that needs the phone's host
/// app where there is none, says so beside its button; an expensive character is bought only
/// once the question is answered (BuyButton asks, BuyConfirm buys); closing the character
/// store turns the model back to face the camera.
void WireMenuButtons(const MenuUiParts& ui, ShopMenu& shop);

} // namespace scenes

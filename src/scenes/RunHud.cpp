#include "scenes/RunHud.h"

#include <functional>
#include <string>

#include "content/GameStrings.h"
#include "flow/GameControll.h"
#include "pickups/itemAbsorb.h"
#include "platform/GameObject.h"
#include "platform/UiButton.h"
#include "platform/UiCanvas.h"
#include "platform/UiImage.h"
#include "platform/UiPanel.h"
#include "platform/UiRect.h"
#include "platform/UiStack.h"
#include "platform/UiText.h"
#include "scenes/SceneKit.h"
#include "scenes/UiKit.h"
#include "scenes/WatchButton.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::Scene;
using engine::UiRectDef;

// A shown text of the language in use, taken when the scene is built.
std::string T(content::Text key) {
    return std::string(content::GameStrings::Get(key));
}

constexpr glm::vec4 kShade{0.0f, 0.0f, 0.0f, 0.6f};
constexpr glm::vec4 kGold{1.0f, 0.85f, 0.1f, 1.0f};

} // namespace

void BuildRunHud(Scene& s, GameControll& gc, itemAbsorb& ia) {
    GameObject& canvas = s.CreateObject("Canvas");
    canvas.AddComponent<engine::UiCanvas>(0);
    canvas.AddComponent<engine::UiRect>(Stretch());
    engine::Transform* c = &canvas.transform();
    GameControll* control = &gc;

    // --- HUD during play.
    GameObject& hud = Widget(s, "MainMenuPanel", c, Stretch());
    gc.MainMenuPanel = &hud;
    engine::Transform* h = &hud.transform();
    gc.coine = &Label(s, "CoinLabel", h, At({0, 1}, {40, -40}, {420, 90}, {0, 1}), "0", 72,
                      engine::UiTextAlign::MiddleLeft, kGold);
    gc.distance = &Label(s, "DistanceLabel", h, At({1, 1}, {-40, -40}, {520, 90}, {1, 1}), "00000000", 72,
                         engine::UiTextAlign::MiddleRight);
    gc.potatoCount = &Label(s, "LivesLabel", h, At({0, 1}, {40, -150}, {300, 80}, {0, 1}), "0", 60,
                            engine::UiTextAlign::MiddleLeft);

    // --- Pause: the panel is the scene's own wiring around the run controller's operations.
    GameObject& pausePanel = Panel(s, "PausePanel", c, Stretch(), kShade, true);
    GameObject* pp = &pausePanel;
    engine::Transform* p = &pausePanel.transform();
    Label(s, "PauseTitle", p, At({0.5f, 0.5f}, {0, 420}, {800, 140}), T(content::Text::Pause), 110);
    Button(
        s, "ContinueButton", p, At({0.5f, 0.5f}, {0, 180}, {520, 160}), "isContinue",
        [control, pp] {
            pp->SetActive(false);
            control->isContinue();
        },
        T(content::Text::Continue));
    Button(
        s, "RestartButton", p, At({0.5f, 0.5f}, {0, -20}, {520, 160}), "isRestart",
        [control] { control->isRestart(); }, T(content::Text::Restart));
    Button(
        s, "MenuButton", p, At({0.5f, 0.5f}, {0, -220}, {520, 160}), "isMainMenu",
        [control] { control->isMainMenu(); }, T(content::Text::ToMenu));
    pausePanel.SetActive(false);
    Button(
        s, "PauseButton", h, At({0.5f, 1}, {0, -40}, {150, 150}, {0.5f, 1}), "isPause",
        [control, pp] {
            control->isPause();
            pp->SetActive(true);
        },
        T(content::Text::PauseButton));

    // --- Power-up entries, stacked down the left edge.
    GameObject& powerPanel = Widget(s, "PowerPanel", c, Stretch());
    gc.powerPanel = &powerPanel;
    GameObject& list = Widget(s, "PowerList", &powerPanel.transform(), At({0, 0.5f}, {30, 300}, {150, 700}, {0, 1}));
    list.AddComponent<engine::UiStack>(engine::UiStackDirection::TopToBottom, 20.0f);
    ia.pwList = &list;

    // --- Achievement pop-up window.
    GameObject& info = Panel(s, "InfoWindow", c, At({0.5f, 1}, {0, -300}, {900, 260}, {0.5f, 1}), kShade, false);
    GameObject& infoPicture = Widget(s, "InfoImage", &info.transform(), At({0, 0.5f}, {30, 0}, {200, 200}, {0, 0.5f}));
    ia.infoImage = &infoPicture.AddComponent<engine::UiImage>();
    ia.infoText = &Label(s, "InfoText", &info.transform(), At({1, 0.5f}, {-30, 0}, {620, 220}, {1, 0.5f}), "", 48,
                         engine::UiTextAlign::MiddleLeft);
    ia.infoWindow = &info;
    info.SetActive(false);

    // --- Revive offer: the big button drains as the offer runs out.
    GameObject& revive = Panel(s, "SaveLifePanel", c, Stretch(), kShade, true);
    gc.SaveLifePanel = &revive;
    engine::Transform* r = &revive.transform();
    Label(s, "ReviveTitle", r, At({0.5f, 0.5f}, {0, 420}, {900, 140}), T(content::Text::ReviveQuestion), 100);
    GameObject& save = Widget(s, "SaveButton", r, At({0.5f, 0.5f}, {0, 80}, {420, 420}));
    auto& dial = save.AddComponent<engine::UiImage>(nullptr, glm::vec4(0.2f, 0.8f, 0.3f, 1.0f));
    dial.fillMethod = engine::UiFillMethod::Radial360;
    save.AddComponent<engine::UiButton>("SaveLife", [control] { control->SaveLife(); });
    Label(s, "Caption", &save.transform(), Stretch(), T(content::Text::SaveMe), 64);
    gc.saveButton = &save;
    Button(
        s, "AdvertButton", r, At({0.5f, 0.5f}, {0, -260}, {520, 150}), "Fuhuo",
        [control] { control->Fuhuo(); }, T(content::Text::WatchAd));
    revive.SetActive(false);

    // --- Game over: stars, coins, score and best, restart and menu.
    GameObject& over = Panel(s, "GameOverPanel", c, Stretch(), kShade, true);
    gc.GameOverPanel = &over;
    engine::Transform* o = &over.transform();
    Label(s, "GameOverTitle", o, At({0.5f, 0.5f}, {0, 620}, {900, 150}), T(content::Text::GameOver), 110);
    const char* starNames[3] = {"Star1", "Star2", "Star3"};
    for (int i = 0; i < 3; ++i) {
        GameObject& star = Widget(s, starNames[i], o, At({0.5f, 0.5f}, {static_cast<float>(i - 1) * 230.0f, 400}, {180, 180}));
        star.AddComponent<engine::UiImage>(nullptr, kGold);
        star.SetActive(false);
        gc.starsRate[static_cast<std::size_t>(i)] = &star;
    }
    Label(s, "CoinsCaption", o, At({0.5f, 0.5f}, {-200, 200}, {400, 90}), T(content::Text::Coins), 60);
    gc.goCoin = &Label(s, "GoCoin", o, At({0.5f, 0.5f}, {200, 200}, {400, 90}), "0", 60);
    Label(s, "ScoreCaption", o, At({0.5f, 0.5f}, {-200, 90}, {400, 90}), T(content::Text::Score), 60);
    gc.goScore = &Label(s, "GoScore", o, At({0.5f, 0.5f}, {200, 90}, {400, 90}), "0", 60);
    Label(s, "BestCaption", o, At({0.5f, 0.5f}, {-200, -20}, {400, 90}), T(content::Text::Best), 60);
    gc.goBScore = &Label(s, "GoBestScore", o, At({0.5f, 0.5f}, {200, -20}, {400, 90}), "0", 60);
    Button(
        s, "RestartButton", o, At({0.5f, 0.5f}, {-220, -260}, {400, 160}), "isRestart",
        [control] { control->isRestart(); }, T(content::Text::Restart));
    Button(
        s, "MenuButton", o, At({0.5f, 0.5f}, {220, -260}, {400, 160}), "isMainMenu",
        [control] { control->isMainMenu(); }, T(content::Text::ToMenu));
    AddWatchButton(s, o, gc);
    over.SetActive(false);
}

} // namespace scenes

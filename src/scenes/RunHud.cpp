#include "scenes/RunHud.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "content/GameStrings.h"
#include "content/HudArt.h"
#include "content/PickupArt.h"
#include "flow/GameControll.h"
#include "pickups/itemAbsorb.h"
#include "platform/GameObject.h"
#include "platform/Sprite.h"
#include "platform/UiButton.h"
#include "platform/UiCanvas.h"
#include "platform/UiImage.h"
#include "platform/UiPanel.h"
#include "platform/UiRect.h"
#include "platform/UiStack.h"
#include "platform/UiText.h"
#include "scenes/ReviveLivesText.h"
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

std::shared_ptr<const engine::Sprite> Picture(std::shared_ptr<const engine::Texture> texture) {
    return engine::Sprite::CreateWhole(std::move(texture), {0.5f, 0.5f});
}

constexpr glm::vec4 kShade{0.0f, 0.0f, 0.0f, 0.6f};
constexpr glm::vec4 kGold{1.0f, 0.85f, 0.1f, 1.0f};
constexpr glm::vec4 kRim{0.03f, 0.03f, 0.06f, 0.9f};
// Rim widths in reference pixels: the HUD's texts stand on the moving scene, the panels' on a
// shade or a card.
constexpr float kHudRim = 5.0f;
constexpr float kPanelRim = 4.0f;

engine::UiText& Rimmed(engine::UiText& text, float width) {
    text.outlineWidth = width;
    text.outlineColor = kRim;
    return text;
}

// The game-over card: its size and place from the panel's centre, and reference pixels per
// texel of its picture.
constexpr glm::vec2 kCardSize{960.0f, 1480.0f};
constexpr glm::vec2 kCardCentre{0.0f, 40.0f};
constexpr float kCardTexel = 4.0f;
// The rating's stars: centres from the panel's centre, and their side.
constexpr float kStarY = 400.0f;
constexpr float kStarSpacing = 230.0f;
constexpr float kStarSide = 180.0f;
// The score rows: the captions share one label, a line each; the values stand on the same lines.
constexpr float kRowsY = 90.0f;
constexpr float kRowSpacing = 72.0f;
constexpr int kRowFont = 60;

std::shared_ptr<const engine::Sprite> DrawCard() {
    const glm::vec2 lowerLeft = kCardCentre - kCardSize * 0.5f;
    std::vector<engine::Rect> slots;
    for (int i = 0; i < 3; ++i) {
        const glm::vec2 centre(static_cast<float>(i - 1) * kStarSpacing, kStarY);
        const glm::vec2 corner = (centre - glm::vec2(kStarSide * 0.5f) - lowerLeft) / kCardTexel;
        slots.push_back({corner.x, corner.y, kStarSide / kCardTexel, kStarSide / kCardTexel});
    }
    const glm::ivec2 texels(kCardSize / kCardTexel);
    return Picture(content::CardPicture(texels.x, texels.y, 12, slots));
}

// The card's picture: a rounded opaque panel with a dim star where each rating star goes.
// Drawn once per process: every run scene shows the same card.
std::shared_ptr<const engine::Sprite> CardSprite() {
    static const std::shared_ptr<const engine::Sprite> card = DrawCard();
    return card;
}

} // namespace

void DrawRunHudPictures() {
    CardSprite();
    content::PickupIcon("Coin");
    content::HeartPicture();
    content::PausePicture();
    content::DiscPicture();
    content::RingPicture();
    content::StarPicture();
}

void BuildRunHud(Scene& s, GameControll& gc, itemAbsorb& ia) {
    GameObject& canvas = s.CreateObject("Canvas");
    canvas.AddComponent<engine::UiCanvas>(0);
    canvas.AddComponent<engine::UiRect>(Stretch());
    engine::Transform* c = &canvas.transform();
    GameControll* control = &gc;

    // --- HUD during play: the coin count beside a coin, the lives beside a heart, the distance
    // on the right, a pause sign in the middle. The texts carry a dark rim, so they read over
    // sky, buildings and road alike.
    GameObject& hud = Widget(s, "MainMenuPanel", c, Stretch());
    gc.MainMenuPanel = &hud;
    engine::Transform* h = &hud.transform();
    Widget(s, "CoinIcon", h, At({0, 1}, {40, -40}, {90, 90}, {0, 1}))
        .AddComponent<engine::UiImage>(Picture(content::PickupIcon("Coin")));
    gc.coine = &Rimmed(Label(s, "CoinLabel", h, At({0, 1}, {150, -40}, {300, 90}, {0, 1}), "0", 72,
                             engine::UiTextAlign::MiddleLeft, kGold),
                       kHudRim);
    gc.distance = &Rimmed(Label(s, "DistanceLabel", h, At({1, 1}, {-40, -40}, {420, 90}, {1, 1}), "00000000",
                                72, engine::UiTextAlign::MiddleRight),
                          kHudRim);
    Widget(s, "LivesIcon", h, At({0, 1}, {45, -150}, {80, 80}, {0, 1}))
        .AddComponent<engine::UiImage>(Picture(content::HeartPicture()));
    gc.potatoCount = &Rimmed(Label(s, "LivesLabel", h, At({0, 1}, {150, -145}, {300, 90}, {0, 1}), "0", 60,
                                   engine::UiTextAlign::MiddleLeft),
                             kHudRim);

    // --- Pause: the panel is the scene's own wiring around the run controller's operations.
    GameObject& pausePanel = Panel(s, "PausePanel", c, Stretch(), kShade, true);
    GameObject* pp = &pausePanel;
    engine::Transform* p = &pausePanel.transform();
    Rimmed(Label(s, "PauseTitle", p, At({0.5f, 0.5f}, {0, 420}, {800, 140}), T(content::Text::Pause), 110),
           kPanelRim);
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
    // The pause button is the drawn sign itself on a faint round backing.
    GameObject& pause = Widget(s, "PauseButton", h, At({0.5f, 1}, {0, -40}, {150, 150}, {0.5f, 1}));
    pause.AddComponent<engine::UiPanel>(glm::vec4(0.0f, 0.0f, 0.0f, 0.35f), Picture(content::DiscPicture()));
    pause.AddComponent<engine::UiImage>(Picture(content::PausePicture()));
    pause.AddComponent<engine::UiButton>("isPause", [control, pp] {
        control->isPause();
        pp->SetActive(true);
    });

    // --- Power-up entries, stacked down the left edge; the list is what the game-over hides.
    GameObject& list = Widget(s, "PowerList", c, At({0, 0.5f}, {30, 300}, {150, 700}, {0, 1}));
    list.AddComponent<engine::UiStack>(engine::UiStackDirection::TopToBottom, 20.0f);
    gc.powerPanel = &list;
    ia.pwList = &list;

    // --- Achievement pop-up window, at the bottom of the screen: the horizon, where obstacles
    // come into sight, stays clear.
    GameObject& info = Panel(s, "InfoWindow", c, At({0.5f, 0}, {0, 24}, {860, 200}, {0.5f, 0}),
                             glm::vec4(0.0f, 0.0f, 0.0f, 0.7f), false);
    GameObject& infoPicture =
        Widget(s, "InfoImage", &info.transform(), At({0, 0.5f}, {24, 0}, {160, 160}, {0, 0.5f}));
    ia.infoImage = &infoPicture.AddComponent<engine::UiImage>();
    ia.infoText =
        &Rimmed(Label(s, "InfoText", &info.transform(), At({1, 0.5f}, {-24, 0}, {640, 180}, {1, 0.5f}), "",
                      44, engine::UiTextAlign::MiddleLeft),
                kPanelRim);
    ia.infoWindow = &info;
    info.SetActive(false);

    // --- Revive offer: the lives and what a revive takes, a round button and, apart from it, a
    // ring around it that drains as the offer runs out.
    GameObject& revive = Panel(s, "SaveLifePanel", c, Stretch(), kShade, true);
    gc.SaveLifePanel = &revive;
    engine::Transform* r = &revive.transform();
    Rimmed(Label(s, "ReviveTitle", r, At({0.5f, 0.5f}, {0, 560}, {900, 140}),
                 T(content::Text::ReviveQuestion), 100),
           kPanelRim);
    engine::UiText& livesLine =
        Rimmed(Label(s, "ReviveLives", r, At({0.5f, 0.5f}, {0, 400}, {960, 150}), "", 54), kPanelRim);
    auto& livesText = gc.gameObject().AddComponent<ReviveLivesText>();
    livesText.lives = gc.potatoCount;
    livesText.shown = &livesLine;
    livesText.pattern = T(content::Text::ReviveLives);
    livesText.cost = T(content::Text::ReviveCost);
    GameObject& save = Widget(s, "SaveButton", r, At({0.5f, 0.5f}, {0, 40}, {460, 460}));
    auto& dial = save.AddComponent<engine::UiImage>(Picture(content::RingPicture()),
                                                    glm::vec4(0.35f, 0.95f, 0.45f, 1.0f));
    dial.fillMethod = engine::UiFillMethod::Radial360;
    save.AddComponent<engine::UiButton>("SaveLife", [control] { control->SaveLife(); });
    // The button's face and caption, inside the ring with a gap.
    GameObject& face = Widget(s, "Caption", &save.transform(), Centre({0, 0}, {300, 300}));
    face.AddComponent<engine::UiImage>(Picture(content::DiscPicture()), glm::vec4(0.15f, 0.62f, 0.25f, 1.0f));
    Rimmed(face.AddComponent<engine::UiText>(T(content::Text::SaveMe), 60), 3.0f);
    gc.saveButton = &save;
    Button(
        s, "AdvertButton", r, At({0.5f, 0.5f}, {0, -300}, {520, 150}), "Fuhuo",
        [control] { control->Fuhuo(); }, T(content::Text::WatchAd));
    revive.SetActive(false);

    // --- Game over: on an opaque card, the stars (earned ones gold over dim places), coins,
    // score and best, and the buttons. The row under RESTART and MENU is left free for a third.
    GameObject& over = Panel(s, "GameOverPanel", c, Stretch(), kShade, true);
    gc.GameOverPanel = &over;
    engine::Transform* o = &over.transform();
    Widget(s, "Card", o, Centre(kCardCentre, kCardSize))
        .AddComponent<engine::UiPanel>(glm::vec4(1.0f), CardSprite());
    Rimmed(
        Label(s, "GameOverTitle", o, At({0.5f, 0.5f}, {0, 620}, {900, 150}), T(content::Text::GameOver), 110),
        kPanelRim);
    const char* starNames[3] = {"Star1", "Star2", "Star3"};
    const auto star = Picture(content::StarPicture());
    for (int i = 0; i < 3; ++i) {
        GameObject& st =
            Widget(s, starNames[i], o,
                   Centre({static_cast<float>(i - 1) * kStarSpacing, kStarY}, {kStarSide, kStarSide}));
        st.AddComponent<engine::UiImage>(star, kGold);
        st.SetActive(false);
        gc.starsRate[static_cast<std::size_t>(i)] = &st;
    }
    Rimmed(Label(s, "Captions", o, Centre({-200, kRowsY}, {400, 3 * kRowSpacing + 40}),
                 T(content::Text::Coins) + "\n" + T(content::Text::Score) + "\n" + T(content::Text::Best),
                 kRowFont),
           kPanelRim);
    gc.goCoin = &Rimmed(Label(s, "GoCoin", o, Centre({200, kRowsY + kRowSpacing}, {400, 90}), "0", kRowFont,
                              engine::UiTextAlign::MiddleCenter, kGold),
                        kPanelRim);
    gc.goScore = &Rimmed(Label(s, "GoScore", o, Centre({200, kRowsY}, {400, 90}), "0", kRowFont), kPanelRim);
    gc.goBScore = &Rimmed(
        Label(s, "GoBestScore", o, Centre({200, kRowsY - kRowSpacing}, {400, 90}), "0", kRowFont), kPanelRim);
    Button(
        s, "RestartButton", o, At({0.5f, 0.5f}, {-230, -300}, {420, 160}), "isRestart",
        [control] { control->isRestart(); }, T(content::Text::Restart));
    Button(
        s, "MenuButton", o, At({0.5f, 0.5f}, {230, -300}, {420, 160}), "isMainMenu",
        [control] { control->isMainMenu(); }, T(content::Text::ToMenu));
    AddWatchButton(s, o, gc);
    over.SetActive(false);
}

} // namespace scenes

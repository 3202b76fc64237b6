#include "scenes/FirstRunHints.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string_view>

#include <glm/vec2.hpp>

#include "content/GameStrings.h"
#include "persistence/PrefsText.h"
#include "pickups/itemAbsorb.h"
#include "persistence/ProtectedPrefs.h"
#include "platform/GameObject.h"
#include "platform/SceneDataCheck.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "platform/Time.h"
#include "platform/UiCanvas.h"
#include "platform/UiImage.h"
#include "platform/UiRect.h"
#include "platform/UiText.h"
#include "runner/Controller.h"
#include "scenes/TrackTemplates.h"
#include "scenes/UiKit.h"
#include "state/Common.h"
#include "state/ControllerState.h"
#include "state/GameControllState.h"
#include "world/Generation.h"
#include "world/ObRandom.h"

namespace scenes {

namespace {

using Hint = FirstRunHints::Hint;

// --- The pictures, drawn once per process: white shapes with a dark rim, so they read over
// the sky and the road alike.

// Bytes of room the caption keeps for its texts (UTF-8, English or Chinese).
constexpr std::size_t kCaptionRoom = 128;

constexpr engine::Rgba8 kFill{255, 255, 255, 255};
constexpr engine::Rgba8 kRim{20, 20, 30, 230};

// A texture of `w` x `h` whose pixels inside `shape` are `fill`, and those within `rim` pixels
// of it `rimColour`.
template <class Shape>
std::shared_ptr<const engine::Sprite> Paint(const char* name, int w, int h, float rim, Shape shape,
                                           engine::Rgba8 fill = kFill, engine::Rgba8 rimColour = kRim) {
    auto tex = std::make_shared<engine::Texture>(name, w, h);
    constexpr int kDirections = 16;
    // The points looked at round each pixel, in the order they are tried: half the rim and the
    // whole rim out in each direction. Worked out once, not per pixel (the pictures are built
    // while the run scene loads).
    std::array<glm::vec2, 2 * kDirections> around;
    for (int k = 0; k < kDirections; ++k) {
        const float a = 6.2831853f * static_cast<float>(k) / kDirections;
        int i = 0;
        for (float r : {rim * 0.5f, rim})
            around[static_cast<std::size_t>(2 * k + i++)] = {r * std::cos(a), r * std::sin(a)};
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            if (shape(px, py)) {
                tex->SetPixel(x, y, fill);
                continue;
            }
            bool near = false;
            for (const glm::vec2& d : around) {
                if (shape(px + d.x, py + d.y)) {
                    near = true;
                    break;
                }
            }
            if (near) tex->SetPixel(x, y, rimColour);
        }
    }
    return engine::Sprite::CreateWhole(std::move(tex), {0.5f, 0.5f});
}

// An arrow along u (0..len) across v (centred on 0): a shaft and a head at the far end (and one
// at the near end when `both`).
bool InArrow(float u, float v, float len, bool both) {
    constexpr float kShaft = 13.0f, kHead = 46.0f, kHeadLength = 70.0f, kEnd = 10.0f;
    const float a = std::abs(v);
    const float from = kEnd, to = len - kEnd;
    if (u < from || u > to) return false;
    const auto inHead = [&](float d) { return d <= kHeadLength && a <= kHead * d / kHeadLength; };
    if (inHead(to - u)) return true;
    if (both && inHead(u - from)) return true;
    const float shaftFrom = both ? from + kHeadLength : from;
    return u >= shaftFrom && u <= to - kHeadLength && a <= kShaft;
}

const std::shared_ptr<const engine::Sprite>& LaneArrow() {
    static const auto s = Paint("HintArrowLane", 512, 128, 6.0f,
                               [](float x, float y) { return InArrow(x, y - 64.0f, 512.0f, true); });
    return s;
}
const std::shared_ptr<const engine::Sprite>& UpArrow() {
    static const auto s = Paint("HintArrowUp", 128, 384, 6.0f,
                               [](float x, float y) { return InArrow(y, x - 64.0f, 384.0f, false); });
    return s;
}
const std::shared_ptr<const engine::Sprite>& DownArrow() {
    static const auto s = Paint("HintArrowDown", 128, 384, 6.0f, [](float x, float y) {
        return InArrow(384.0f - y, x - 64.0f, 384.0f, false);
    });
    return s;
}
// A fingertip: a disc with a ring around it.
const std::shared_ptr<const engine::Sprite>& Fingertip() {
    static const auto s = Paint("HintFinger", 128, 128, 6.0f, [](float x, float y) {
        const float r = std::hypot(x - 64.0f, y - 64.0f);
        return r <= 30.0f || (r >= 44.0f && r <= 52.0f);
    });
    return s;
}
// A coin: a gold disc with a darker rim and a line across its face.
const std::shared_ptr<const engine::Sprite>& CoinPicture() {
    static const auto s = Paint(
        "HintCoin", 128, 128, 5.0f,
        [](float x, float y) {
            const float r = std::hypot(x - 64.0f, y - 64.0f);
            return r <= 50.0f && !(r >= 34.0f && r <= 39.0f) && !(std::abs(x - 64.0f) <= 4.0f && r <= 24.0f);
        },
        engine::Rgba8{255, 214, 40, 255}, engine::Rgba8{150, 95, 10, 255});
    return s;
}

// --- Layout on the 1080 x 1920 canvas: the panel sits under the HUD's labels and above the
// road where the obstacle comes, light enough to see the far track through.
constexpr glm::vec2 kPanelAt{0.0f, 485.0f};
constexpr glm::vec2 kPanelSize{940.0f, 470.0f};
constexpr glm::vec2 kTrackCentre{0.0f, 70.0f};
constexpr glm::vec2 kFingerSize{130.0f, 130.0f};
constexpr glm::vec2 kLaneArrowSize{600.0f, 150.0f};
constexpr glm::vec2 kUpDownArrowSize{110.0f, 330.0f};
constexpr float kCoinSize = 190.0f;
constexpr glm::vec4 kPanelShade{0.0f, 0.0f, 0.0f, 0.28f};
// Seconds of one stroke of the fingertip.
constexpr float kStroke = 1.1f;
// A coin hint waits while an obstacle that needs a hint is this much beyond the look-ahead, so
// that it does not show only to give way at once.
constexpr float kCoinsClearance = 8.0f;

content::Text TextOf(Hint hint) {
    switch (hint) {
    case Hint::Lane:
        return content::Text::HintLane;
    case Hint::Jump:
        return content::Text::HintJump;
    case Hint::Roll:
        return content::Text::HintRoll;
    case Hint::Coins:
        return content::Text::HintCoins;
    }
    return content::Text::HintCoins;
}

// The hint a hazard in the runner's lane calls: the move that gets past it. Lava is run around,
// as a wall is.
Hint HintFor(Hazard kind) {
    switch (kind) {
    case Hazard::Jump:
        return Hint::Jump;
    case Hazard::Duck:
        return Hint::Roll;
    case Hazard::Wall:
    case Hazard::Lava:
        return Hint::Lane;
    }
    return Hint::Lane;
}

// The layout an obstacle block was built from, by the block's name.
const ObstacleLayout* LayoutOf(const engine::GameObject& block) {
    constexpr std::string_view kPrefix = "Obstacle_";
    const std::string_view name = block.name();
    if (name.substr(0, kPrefix.size()) != kPrefix) return nullptr; // a plain floor block
    for (const ObstacleLayout& layout : ObstacleLayouts()) {
        if (name.substr(kPrefix.size()) == layout.name) return &layout;
    }
    return nullptr;
}

// An ease-out stroke: fast from the start, slowing into the end.
float Ease(float t) {
    const float c = std::clamp(t, 0.0f, 1.0f);
    return 1.0f - (1.0f - c) * (1.0f - c);
}

} // namespace

void FirstRunHints::CheckSceneData(engine::SceneDataCheck& out) const {
    const std::pair<const char*, const void*> refs[] = {{"panel", panel},   {"caption", caption},
                                                        {"track", track},   {"trackRect", trackRect},
                                                        {"finger", finger}, {"fingerRect", fingerRect}};
    for (const auto& [field, ref] : refs) {
        if (!ref) out.NotSet(gameObject(), "FirstRunHints", field);
    }
}

void FirstRunHints::Start() {
    // Read at the run's first frame from the store in use, never kept from an earlier run.
    done_ = ProtectedPrefs::GetInt(kSavedKey, 0) & kAllDone;
    shown_ = {};
    showing_.reset();
    if (engine::GameObject* player = scene().FindWithTag(tags::kPlayer))
        runner_ = player->GetComponent<Controller>();
    trackGen_ = scene().FindObjectOfType<Generation>();
    if (runner_) swipesSeen_ = runner_->swipesRead();
    coinsStarted_ = false;
    if (panel) panel->SetActive(false);
    // The pictures of the hints still to come are painted now, at the run's first frame, rather
    // than in the frame that shows them (each is a large texture); the caption keeps room for
    // the longest text. A player who has seen every hint pays for none.
    if (Pending(Hint::Jump)) UpArrow();
    if (Pending(Hint::Roll)) DownArrow();
    if (Pending(Hint::Coins)) CoinPicture();
    if (caption) caption->text.reserve(kCaptionRoom);
}

bool FirstRunHints::Pending(Hint hint) const {
    return (done_ & Bit(hint)) == 0 && !shown_[static_cast<std::size_t>(hint)];
}

void FirstRunHints::MarkDone(Hint hint) {
    const std::int32_t bit = Bit(hint);
    if (showing_ == hint) Hide();
    if (done_ & bit) return;
    done_ |= bit;
    // One read-modify-write that keeps bits another process stored in between.
    ProtectedPrefs::ModifyString(kSavedKey, [bit](const std::string* current) -> std::optional<std::string> {
        const std::int32_t now = current ? PrefsText::ParseInt(*current).value_or(0) : 0;
        if ((now | bit) == now && current) return std::nullopt;
        return PrefsText::FormatInt(now | bit);
    });
}

void FirstRunHints::Show(Hint hint, float passZ) {
    showing_ = hint;
    shown_[static_cast<std::size_t>(hint)] = true;
    passZ_ = passZ;
    phase_ = 0.0f;
    if (caption) caption->text.assign(content::GameStrings::Get(TextOf(hint)));
    if (track && trackRect) {
        switch (hint) {
        case Hint::Lane:
            track->sprite = LaneArrow();
            trackRect->size = kLaneArrowSize;
            break;
        case Hint::Jump:
            track->sprite = UpArrow();
            trackRect->size = kUpDownArrowSize;
            break;
        case Hint::Roll:
            track->sprite = DownArrow();
            trackRect->size = kUpDownArrowSize;
            break;
        case Hint::Coins:
            track->sprite = CoinPicture();
            trackRect->size = {kCoinSize, kCoinSize};
            break;
        }
    }
}

void FirstRunHints::Hide() {
    showing_.reset();
}

std::optional<FirstRunHints::Ahead> FirstRunHints::HazardAhead(float runnerZ, int lane) const {
    if (!trackGen_) return std::nullopt;
    std::optional<Ahead> best;
    for (engine::ObjectId id : trackGen_->obstracles) {
        const engine::GameObject* block = scene().Get(id);
        const ObstacleLayout* layout = block ? LayoutOf(*block) : nullptr;
        if (!layout) continue;
        const float z0 = block->transform().position().z;
        for (const HazardPiece& piece : layout->hazards) {
            if (piece.lane != lane) continue;
            const float start = z0 + piece.z, end = start + piece.length;
            if (end <= runnerZ) continue;
            if (!best || start < best->start) best = Ahead{HintFor(piece.kind), start, end};
        }
    }
    return best;
}

std::optional<FirstRunHints::Ahead> FirstRunHints::CoinsAhead(float runnerZ) const {
    if (!trackGen_) return std::nullopt;
    std::optional<Ahead> best;
    for (engine::ObjectId id : trackGen_->obstracles) {
        const engine::GameObject* block = scene().Get(id);
        const ObRandom* contents = block ? block->GetComponent<ObRandom>() : nullptr;
        if (!contents) continue;
        for (engine::ObjectId lineId : contents->coinLine) {
            const engine::GameObject* line = scene().Get(lineId);
            if (!line || !line->activeInHierarchy()) continue;
            float first = 0.0f, last = 0.0f;
            bool any = false;
            for (const engine::Transform* c : line->transform().children()) {
                const engine::GameObject& coin = c->gameObject();
                const float z = c->position().z;
                if (!coin.activeInHierarchy() || coin.tag() != tags::kCoin || z <= runnerZ) continue;
                first = any ? std::min(first, z) : z;
                last = any ? std::max(last, z) : z;
                any = true;
            }
            if (any && (!best || first < best->start)) best = Ahead{Hint::Coins, first, last};
        }
    }
    return best;
}

void FirstRunHints::Update() {
    if (!runner_) return;
    const float dt = engine::Time::deltaTime();

    // What the player did since the last frame: a gesture (or a coin) is done at any time.
    if (runner_->swipesRead() != swipesSeen_) {
        swipesSeen_ = runner_->swipesRead();
        switch (runner_->lastSwipe()) {
        case SwipeDirection::Left:
        case SwipeDirection::Right:
            MarkDone(Hint::Lane);
            break;
        case SwipeDirection::Jump:
            MarkDone(Hint::Jump);
            break;
        case SwipeDirection::Duck:
            MarkDone(Hint::Roll);
            break;
        case SwipeDirection::Null:
            break;
        }
    }
    // The run's coin count starts again at the run controller's first frame, which may come
    // after this one's: counting starts at the first frame.
    if (coinsStarted_ && GameControllState::coin > coinsSeen_) MarkDone(Hint::Coins);
    coinsSeen_ = GameControllState::coin;
    coinsStarted_ = true;

    // With no hint up and none left to show in this run (a player who knows the moves, soon
    // after the start), there is nothing ahead to look for.
    if (!showing_ && !Pending(Hint::Lane) && !Pending(Hint::Jump) && !Pending(Hint::Roll) &&
        !Pending(Hint::Coins)) {
        Draw(dt);
        return;
    }

    const float z = runner_->transform().position().z;
    const float reach = std::max(minLookahead, 2.0f * ControllerState::speed * lookaheadSeconds);
    const int lane = std::clamp(static_cast<int>(std::lround(runner_->lane() / track::kLaneSpacing)), -1, 1);
    const bool running = !ControllerState::iDie && !ControllerState::iFly && !ControllerState::iPlane;

    const std::optional<Ahead> hazard = running ? HazardAhead(z, lane) : std::nullopt;
    // A hazard that calls a hint not yet shown, in reach and still in front of the runner.
    const auto calls = [&](float within) {
        return hazard && Pending(hazard->hint) && hazard->start > z && hazard->start - z <= within;
    };

    if (showing_) {
        if (!running || z > passZ_) {
            Hide(); // shown and not done: it comes back next run
        } else if (*showing_ == Hint::Coins && calls(reach)) {
            // An obstacle's hint matters more: the coins give way and may come back later.
            shown_[static_cast<std::size_t>(Hint::Coins)] = false;
            Show(hazard->hint, hazard->end);
        }
    }
    if (!showing_ && running) {
        if (calls(reach)) {
            Show(hazard->hint, hazard->end);
        } else if (Pending(Hint::Coins) && !calls(reach + kCoinsClearance)) {
            if (const std::optional<Ahead> coins = CoinsAhead(z); coins && coins->start - z <= reach)
                Show(Hint::Coins, coins->end);
        }
    }
    Draw(dt);
}

void FirstRunHints::Draw(float dt) {
    // Out of the way of the pause panel, the revive offer and the game-over panel, and of a
    // pickup's pop-up window, which shows where the hint does.
    const bool popUp = pickups_ && pickups_->infoWindow && pickups_->infoWindow->activeInHierarchy();
    const bool visible = showing_ && !GameControllState::pause && !ControllerState::iDie && !popUp;
    if (panel && panel->activeSelf() != visible) panel->SetActive(visible);
    if (!visible || !fingerRect || !trackRect) return;

    phase_ += dt;
    // The fingertip strokes along the arrow and fades at the end of each stroke; for the lane
    // hint it strokes left, then right.
    const int stroke = static_cast<int>(phase_ / kStroke);
    const float t = std::fmod(phase_, kStroke) / kStroke;
    const float reachX = trackRect->size.x * 0.5f - 60.0f, reachY = trackRect->size.y * 0.5f - 40.0f;
    glm::vec2 at = kTrackCentre;
    switch (*showing_) {
    case Hint::Lane:
        at.x += (stroke % 2 == 0 ? -1.0f : 1.0f) * reachX * Ease(t);
        break;
    case Hint::Jump:
        at.y += -reachY + 2.0f * reachY * Ease(t);
        break;
    case Hint::Roll:
        at.y += reachY - 2.0f * reachY * Ease(t);
        break;
    case Hint::Coins:
        break;
    }
    fingerRect->position = at;
    if (finger) finger->SetActive(*showing_ != Hint::Coins);
    if (engine::UiImage* tip = finger ? finger->GetComponent<engine::UiImage>() : nullptr)
        tip->color.a = t < 0.75f ? 1.0f : 1.0f - (t - 0.75f) / 0.25f;
    if (*showing_ == Hint::Coins) {
        // The coin beats: a little larger at the top of each stroke.
        const float beat = kCoinSize * (1.0f + 0.12f * std::sin(6.2831853f * t));
        trackRect->size = {beat, beat};
    }
}

void PaintFirstRunHintPictures() {
    LaneArrow();
    UpArrow();
    DownArrow();
    Fingertip();
    CoinPicture();
}

FirstRunHints& BuildFirstRunHints(engine::Scene& s) {
    engine::GameObject& root = s.CreateObject("FirstRunHints");
    root.SetTag(tags::kDrawingOnly);
    // Over the HUD, under nothing the run puts up later: the hint hides itself while the pause
    // panel, the revive offer or the game-over panel is up.
    root.AddComponent<engine::UiCanvas>(1);
    root.AddComponent<engine::UiRect>(Stretch());
    auto& hints = root.AddComponent<FirstRunHints>();

    engine::GameObject& panel = Widget(s, "HintPanel", &root.transform(), Centre(kPanelAt, kPanelSize));
    panel.AddComponent<engine::UiImage>(nullptr, kPanelShade);
    engine::Transform* p = &panel.transform();
    engine::GameObject& trackObject = Widget(s, "HintGesture", p, Centre(kTrackCentre, kLaneArrowSize));
    hints.track = &trackObject.AddComponent<engine::UiImage>(LaneArrow());
    hints.trackRect = trackObject.GetComponent<engine::UiRect>();
    engine::GameObject& finger = Widget(s, "HintFinger", p, Centre(kTrackCentre, kFingerSize));
    finger.AddComponent<engine::UiImage>(Fingertip(), glm::vec4(1.0f, 0.95f, 0.85f, 1.0f));
    hints.finger = &finger;
    hints.fingerRect = finger.GetComponent<engine::UiRect>();
    engine::UiText& text =
        Label(s, "HintText", p, At({0.5f, 0.0f}, {0.0f, 15.0f}, {900.0f, 150.0f}, {0.5f, 0.0f}), "", 64,
              engine::UiTextAlign::MiddleCenter, glm::vec4(1.0f));
    text.outlineWidth = 5.0f;
    hints.caption = &text;
    hints.panel = &panel;
    panel.SetActive(false);
    return hints;
}

} // namespace scenes

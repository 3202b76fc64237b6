// Covers src/platform/UiRect.cpp, src/platform/UiImage.cpp, src/platform/UiSystem.cpp.
// UI widgets: fill clamping, layout against the reference canvas, the screen mapping, draw
// order, hit-testing of the topmost active button, pointer presses and presses by name.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "platform/UiButton.h"
#include "platform/UiCanvas.h"
#include "platform/UiImage.h"
#include "platform/UiPanel.h"
#include "platform/UiPressScript.h"
#include "platform/UiRect.h"
#include "platform/UiStack.h"
#include "platform/UiSystem.h"
#include "platform/UiText.h"
#include "support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::Rect;
using engine::UiButton;
using engine::UiRectDef;

// A rectangle with its lower-left corner at `x`, `y` of the canvas.
UiRectDef At(float x, float y, float w, float h) {
    // Anchor and pivot are both zero, so the position is the plain offset of the widget's
    // lower-left corner from that of its parent. A test can then read expected rectangles and hit
    // points straight from the numbers passed in.
    return {{0.0f, 0.0f}, {0.0f, 0.0f}, {x, y}, {w, h}, false};
}

class UiTest : public testing_support::EngineFixture {
protected:
    // Lower `order` values draw first. Tests with one canvas keep the default of 0.
    GameObject& Canvas(engine::Scene& s, const char* name = "Canvas", int order = 0) {
        GameObject& c = s.CreateObject(name);
        c.AddComponent<engine::UiCanvas>(order);
        return c;
    }
    // A button whose presses are appended to `pressed`.
    GameObject& Button(engine::Scene& s, GameObject& parent, const std::string& op, const UiRectDef& r) {
        // The operation also becomes the object's name, which lets lookups and draw lists be
        // checked by the same word. The press callback copies `op`, because it runs long after
        // this call has returned, but it reaches `pressed` through the fixture.
        GameObject& o = s.CreateObject(op, &parent.transform());
        o.AddComponent<engine::UiRect>(r);
        o.AddComponent<engine::UiPanel>(glm::vec4(0.2f, 0.2f, 0.2f, 1.0f));
        o.AddComponent<UiButton>(op, [this, op] { pressed.push_back(op); });
        return o;
    }
    // Operations in the order they were pressed, so comparing the whole vector checks sequence and
    // count at once and also shows presses that should not have happened.
    std::vector<std::string> pressed;
};

// NaN compares false against both bounds, so an ordinary clamp would let it through. The last case
// requires it to come out as 0.
TEST(UiImageTest, FillAmountIsHeldWithinZeroAndOne) {
    struct Case {
        float in, out;
    } cases[] = {
        {0.25f, 0.25f},
        {0.0f, 0.0f},
        {1.0f, 1.0f},
        {1.7f, 1.0f},  // lengthened power-up: shows full
        {-0.4f, 0.0f}, // past its end: shows empty
        {std::numeric_limits<float>::infinity(), 1.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f}, // 0/0 timer never reaches the renderer
    };
    // One image serves all the cases, so each call must fully replace the amount left by the case
    // before it.
    engine::UiImage image;
    for (const Case& c : cases) {
        image.SetFillAmount(c.in);
        EXPECT_EQ(image.fillAmount(), c.out) << "in " << c.in;
    }
}

// A quarter of the 400 x 80 rectangle is 100 wide or 20 high. Fills starting at the left or bottom
// keep the origin. Those from the right or top move it by the missing part: x = 100 + 400 - 100 =
// 400 and y = 200 + 80 - 20 = 260. A radial fill leaves the rectangle whole, since a sector cannot
// be expressed as a smaller rectangle.
TEST(UiImageTest, BarFillsCutTheRectangleFromTheirStartEdge) {
    engine::UiImage image;
    image.SetFillAmount(0.25f);
    const Rect full{100.0f, 200.0f, 400.0f, 80.0f};
    struct Case {
        engine::UiFillMethod method;
        Rect shown;
    } cases[] = {
        {engine::UiFillMethod::None, full},
        {engine::UiFillMethod::LeftToRight, {100.0f, 200.0f, 100.0f, 80.0f}},
        {engine::UiFillMethod::RightToLeft, {400.0f, 200.0f, 100.0f, 80.0f}},
        {engine::UiFillMethod::BottomToTop, {100.0f, 200.0f, 400.0f, 20.0f}},
        {engine::UiFillMethod::TopToBottom, {100.0f, 260.0f, 400.0f, 20.0f}},
        {engine::UiFillMethod::Radial360, full},
    };
    for (const Case& c : cases) {
        // Only the method changes between cases. The amount of 0.25 set above must survive that.
        image.fillMethod = c.method;
        EXPECT_EQ(image.FilledRect(full), c.shown) << static_cast<int>(c.method);
    }
}

TEST(SpriteTest, WholeTextureSpriteCoversItAndNullTextureGivesNone) {
    auto texture = std::make_shared<const engine::Texture>("t", 64, 32);
    // At 128 pixels per unit the 64 x 32 texture measures 64 / 128 = 0.5 by 32 / 128 = 0.25 world
    // units.
    auto sprite = engine::Sprite::CreateWhole(texture, {0.0f, 0.0f}, 128.0f);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->rect(), (Rect{0.0f, 0.0f, 64.0f, 32.0f}));
    EXPECT_EQ(sprite->uvRect(), (Rect{0.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_EQ(sprite->worldSize(), glm::vec2(0.5f, 0.25f));
    // The texture coordinates are the pixel rectangle divided by the texture size: 16 / 64 and 8 /
    // 32 give the corner 0.25, 0.25, while 32 / 64 and 16 / 32 give the extent 0.5, 0.5. Zero
    // pixels per unit selects the default of 100 instead of being stored, where it would later be
    // a divisor.
    auto part = engine::Sprite::Create(texture, {16.0f, 8.0f, 32.0f, 16.0f}, {0.5f, 0.5f}, 0.0f);
    EXPECT_EQ(part->uvRect(), (Rect{0.25f, 0.25f, 0.5f, 0.5f}));
    EXPECT_EQ(part->pixelsPerUnit(), 100.0f);
    // A missing texture yields a null sprite, so callers have to check the result before using it.
    EXPECT_EQ(engine::Sprite::CreateWhole(nullptr, {0.5f, 0.5f}), nullptr);
}

TEST(UiCanvasSpaceTest, ScreenPointsMapToReferencePixels) {
    // Same aspect: plain scaling. Taller or wider screens widen the canvas, scale set by the
    // side that fits.
    auto same = engine::UiSystem::CanvasSpace(720, 1280);
    // The reference canvas is 1080 x 1920, and 720 / 1080 equals 1280 / 1920, so both sides agree
    // on the scale of two thirds. The screen's centre, 360 x 640, therefore lands on the canvas
    // centre, 540 x 960.
    EXPECT_FLOAT_EQ(same.scale, 720.0f / 1080.0f);
    EXPECT_EQ(engine::UiSystem::ScreenToReference({360.0f, 640.0f}, 720, 1280), glm::vec2(540.0f, 960.0f));
    // The width allows a scale of 1 and the height 2400 / 1920 = 1.25. The smaller one wins, so
    // the full reference area stays on screen and the spare height is added to the canvas.
    auto tall = engine::UiSystem::CanvasSpace(1080, 2400);
    EXPECT_FLOAT_EQ(tall.scale, 1.0f);
    EXPECT_EQ(tall.size, glm::vec2(1080.0f, 2400.0f));
    // Here the height is the limit: 1920 / 1920 = 1 against 1920 / 1080 for the width. The canvas
    // becomes 1920 wide.
    auto wide = engine::UiSystem::CanvasSpace(1920, 1920);
    EXPECT_FLOAT_EQ(wide.scale, 1.0f);
    EXPECT_EQ(wide.size, glm::vec2(1920.0f, 1920.0f));
    // The two mappings must be inverses of each other. At scale 1 the round trip loses nothing to
    // rounding, so exact equality can be asked for.
    EXPECT_EQ(wide.ReferenceToScreen(wide.ScreenToReference({1234.0f, 56.0f})), glm::vec2(1234.0f, 56.0f));
}

TEST_F(UiTest, LayoutFollowsAnchorPivotParentAndStack) {
    engine::UiRect* topRight = nullptr;
    engine::UiRect* inner = nullptr;
    engine::UiRect* fill = nullptr;
    std::vector<engine::UiRect*> entries;
    GameObject* hiddenEntry = nullptr;
    // The builder stores pointers to the components it creates, and the checks use them once the
    // scene is loaded. The scene has to stay loaded for as long as they are read.
    LoadScene([&](engine::Scene& s) {
        GameObject& canvas = Canvas(s);
        GameObject& a = s.CreateObject("topRight", &canvas.transform());
        // The pivot is the widget's own upper-right corner, placed 20 left of and 30 below the
        // canvas corner. That gives x = 1080 - 20 - 200 = 860 and y = 1920 - 30 - 100 = 1790.
        topRight = &a.AddComponent<engine::UiRect>(
            UiRectDef{{1.0f, 1.0f}, {1.0f, 1.0f}, {-20.0f, -30.0f}, {200.0f, 100.0f}});
        GameObject& b = s.CreateObject("inner", &a.transform());
        // Centred on its parent and moved right by 10: x = 860 + 100 + 10 - 25 = 945 and y = 1790
        // + 50 - 10 = 1830. The anchor refers to the parent's rectangle, not to the canvas.
        inner = &b.AddComponent<engine::UiRect>(
            UiRectDef{{0.5f, 0.5f}, {0.5f, 0.5f}, {10.0f, 0.0f}, {50.0f, 20.0f}});
        GameObject& c = s.CreateObject("fill", &a.transform());
        // With `stretch` set the widget takes over its parent's rectangle, whatever that is.
        fill = &c.AddComponent<engine::UiRect>(UiRectDef{.stretch = true});
        GameObject& list = s.CreateObject("list", &canvas.transform());
        list.AddComponent<engine::UiRect>(At(0.0f, 1000.0f, 1080.0f, 120.0f));
        list.AddComponent<engine::UiStack>(engine::UiStackDirection::LeftToRight, 10.0f);
        for (int i = 0; i < 3; ++i) {
            GameObject& e = s.CreateObject("entry", &list.transform());
            // The position 999, 999 is deliberately far from any expected result, so an entry that
            // kept its own position would fail the checks.
            entries.push_back(&e.AddComponent<engine::UiRect>(At(999.0f, 999.0f, 100.0f, 100.0f)));
            if (i == 0) hiddenEntry = &e;
        }
    });
    EXPECT_EQ(topRight->ComputeRect(), (Rect{860.0f, 1790.0f, 200.0f, 100.0f}));
    EXPECT_EQ(inner->ComputeRect(), (Rect{945.0f, 1830.0f, 50.0f, 20.0f}));
    EXPECT_EQ(fill->ComputeRect(), topRight->ComputeRect());
    // On a taller screen the canvas grows and top-anchored widgets follow the top edge.
    EXPECT_EQ(topRight->ComputeRect({1080.0f, 2400.0f}), (Rect{860.0f, 2270.0f, 200.0f, 100.0f}));
    // Stacked entries line up from the top-left corner of the list, their own position ignored.
    EXPECT_EQ(entries[1]->ComputeRect(), (Rect{110.0f, 1020.0f, 100.0f, 100.0f}));
    // Each entry advances by its width plus the spacing, so the third starts at 2 * (100 + 10) =
    // 220. The list's top edge is at 1000 + 120 = 1120, which puts the lower edge of a 100 high
    // entry at 1020.
    EXPECT_EQ(entries[2]->ComputeRect(), (Rect{220.0f, 1020.0f, 100.0f, 100.0f}));
    // A hidden entry leaves no gap.
    hiddenEntry->SetActive(false);
    // Layout is worked out from the current active states on this call: with the first entry
    // hidden, the second moves to the left edge with no spacing before it.
    EXPECT_EQ(entries[1]->ComputeRect(), (Rect{0.0f, 1020.0f, 100.0f, 100.0f}));
}

TEST_F(UiTest, DrawListIsInTreeOrderAndSkipsInactiveAndDisabled) {
    LoadScene([&](engine::Scene& s) {
        // Created first but given the higher order, so "popup" comes last only if the sort order
        // outranks creation order.
        GameObject& top = Canvas(s, "TopCanvas", 5);
        GameObject& hud = Canvas(s, "Hud", 0);
        GameObject& panel = s.CreateObject("panel", &hud.transform());
        panel.AddComponent<engine::UiRect>(At(0.0f, 0.0f, 100.0f, 100.0f));
        panel.AddComponent<engine::UiPanel>();
        GameObject& label = s.CreateObject("label", &panel.transform());
        label.AddComponent<engine::UiRect>(At(0.0f, 0.0f, 10.0f, 10.0f));
        label.AddComponent<engine::UiText>("Hi");
        GameObject& hidden = s.CreateObject("hidden", &hud.transform());
        hidden.AddComponent<engine::UiRect>();
        hidden.AddComponent<engine::UiPanel>();
        // The whole object is switched off here, while "offImage" below stays active and only its
        // image component is disabled. Both must be left out of the list.
        hidden.SetActive(false);
        GameObject& off = s.CreateObject("offImage", &hud.transform());
        off.AddComponent<engine::UiRect>();
        off.AddComponent<engine::UiImage>().SetEnabled(false);
        GameObject& pop = s.CreateObject("popup", &top.transform());
        pop.AddComponent<engine::UiRect>();
        pop.AddComponent<engine::UiImage>();
    });
    std::vector<engine::UiDrawItem> items;
    // The items point at scene objects, so they are read while the scene is still loaded.
    engine::UiSystem::CollectDrawList(*scenes.activeScene(), engine::kUiReferenceSize, items);
    std::vector<std::string> names;
    for (const auto& i : items)
        names.push_back(i.object->name());
    EXPECT_EQ(names, (std::vector<std::string>{"panel", "label", "popup"}));
    // Stops the test here if the count is wrong, because the lines below index into the list.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].kind, engine::UiDrawItem::Kind::Text);
    EXPECT_EQ(items[1].text->text, "Hi");
    EXPECT_EQ(items[2].kind, engine::UiDrawItem::Kind::Image);
}

// Canvases draw in ascending order, equal orders in creation order; also past the few canvases
// a scene usually has.
TEST_F(UiTest, CanvasesDrawByOrderThenCreation) {
    // The short list has repeated and negative orders. The long one spreads 45 canvases over the
    // values -2 to 2, nine of each. The length matters because many sort routines handle short
    // ranges with an insertion sort, which keeps equal elements in order, so an unstable sort
    // could pass with the short list alone.
    for (const std::vector<int>& orders : {std::vector<int>{3, 0, 1, 0, 3, -2, 1}, [] {
                                               std::vector<int> many;
                                               for (int i = 0; i < 45; ++i)
                                                   many.push_back((i * 7) % 5 - 2);
                                               return many;
                                           }()}) {
        LoadScene([&](engine::Scene& s) {
            for (std::size_t i = 0; i < orders.size(); ++i) {
                GameObject& c = Canvas(s, "Canvas", orders[i]);
                // The object's name is its creation index, which is parsed back from the draw list
                // below.
                GameObject& p = s.CreateObject(std::to_string(i), &c.transform());
                p.AddComponent<engine::UiRect>();
                p.AddComponent<engine::UiPanel>();
            }
        });
        std::vector<std::size_t> expected(orders.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            expected[i] = i;
        // A stable sort of the creation indices is the reference answer. For the orders 3, 0, 1,
        // 0, 3, -2, 1 it gives 5, 1, 3, 2, 6, 0, 4.
        std::stable_sort(expected.begin(), expected.end(),
                         [&](std::size_t a, std::size_t b) { return orders[a] < orders[b]; });
        std::vector<engine::UiDrawItem> items;
        engine::UiSystem::CollectDrawList(*scenes.activeScene(), engine::kUiReferenceSize, items);
        std::vector<std::size_t> drawn;
        for (const auto& item : items)
            drawn.push_back(std::stoul(item.object->name()));
        EXPECT_EQ(drawn, expected) << orders.size() << " canvases";
    }
}

TEST_F(UiTest, HitTestPicksTheTopmostActivePressableButton) {
    GameObject *under = nullptr, *over = nullptr, *child = nullptr, *topCanvasButton = nullptr;
    LoadScene([&](engine::Scene& s) {
        GameObject& high = Canvas(s, "High", 1); // built first, drawn last
        GameObject& low = Canvas(s, "Low", 0);
        under = &Button(s, low, "under", At(0.0f, 0.0f, 500.0f, 500.0f));
        over = &Button(s, low, "over", At(100.0f, 100.0f, 300.0f, 300.0f));
        // Anchored to the lower-left corner of "over", so it covers 100 to 150 on both axes. The
        // point 120, 120 lies inside all three nested or overlapping buttons.
        child =
            &Button(s, *over, "child", UiRectDef{{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {50.0f, 50.0f}});
        // Covers 450 to 550 and so shares the area up to 500 with "under", where only the canvas
        // order decides.
        topCanvasButton = &Button(s, high, "high", At(450.0f, 450.0f, 100.0f, 100.0f));
    });
    engine::Scene& s = *scenes.activeScene();
    auto hitName = [&](glm::vec2 p) {
        // Points are given in reference pixels. A miss returns null, shown as "-" so that all
        // results can be compared as strings.
        UiButton* b = engine::UiSystem::HitTest(s, p);
        return b ? b->operation : std::string("-");
    };
    EXPECT_EQ(hitName({50.0f, 50.0f}), "under");
    EXPECT_EQ(hitName({200.0f, 200.0f}), "over");  // later sibling on top
    EXPECT_EQ(hitName({120.0f, 120.0f}), "child"); // child on top of its parent
    EXPECT_EQ(hitName({470.0f, 470.0f}), "high");  // canvas of higher sort order on top
    EXPECT_EQ(hitName({700.0f, 700.0f}), "-");
    EXPECT_EQ(hitName({500.0f, 10.0f}), "-"); // right edge is outside

    // Inactive objects (and everything under them), disabled and non-interactable buttons are passed over.
    over->SetActive(false);
    // The child is still active itself but its parent is not, so both drop out and the press falls
    // to "under".
    EXPECT_EQ(hitName({120.0f, 120.0f}), "under");
    over->SetActive(true);
    // Unlike deactivation this affects one button only: its child can still be hit, and presses
    // outside the child go through to what lies below.
    over->GetComponent<UiButton>()->interactable = false;
    EXPECT_EQ(hitName({200.0f, 200.0f}), "under");
    EXPECT_EQ(hitName({120.0f, 120.0f}), "child");
    child->GetComponent<UiButton>()->SetEnabled(false);
    EXPECT_EQ(hitName({120.0f, 120.0f}), "under");
    // The button's parent is the canvas object "High", so this takes a whole canvas out of
    // hit-testing.
    topCanvasButton->transform().parent()->gameObject().SetActive(false);
    EXPECT_EQ(hitName({470.0f, 470.0f}), "under");
}

TEST_F(UiTest, BlockingPanelStopsButtonsBelowButNotAbove) {
    GameObject* window = nullptr;
    LoadScene([&](engine::Scene& s) {
        GameObject& c = Canvas(s);
        Button(s, c, "pause", At(0.0f, 0.0f, 200.0f, 200.0f));
        window = &s.CreateObject("window", &c.transform());
        // Stretched over the whole canvas and created after "pause", so it lies on top of that
        // button everywhere.
        window->AddComponent<engine::UiRect>(UiRectDef{.stretch = true});
        // The panel has no button of its own. With this flag it ends the search, so a press on it
        // yields null rather than the button underneath.
        window->AddComponent<engine::UiPanel>().blocksPointer = true;
        Button(s, *window, "continue", At(500.0f, 500.0f, 200.0f, 200.0f));
    });
    engine::Scene& s = *scenes.activeScene();
    EXPECT_EQ(engine::UiSystem::HitTest(s, {100.0f, 100.0f}), nullptr);
    // "continue" is a child of the window, hence drawn above it and found before the panel can
    // block.
    ASSERT_NE(engine::UiSystem::HitTest(s, {600.0f, 600.0f}), nullptr);
    EXPECT_EQ(engine::UiSystem::HitTest(s, {600.0f, 600.0f})->operation, "continue");
    window->SetActive(false);
    ASSERT_NE(engine::UiSystem::HitTest(s, {100.0f, 100.0f}), nullptr);
}

TEST_F(UiTest, PressByNamePressesTheTopmostPressableButtonOfThatName) {
    GameObject* pausePanelMenu = nullptr;
    int lowerMenu = 0, upperMenu = 0;
    LoadScene([&](engine::Scene& s) {
        GameObject& c = Canvas(s);
        GameObject& a = s.CreateObject("gameOverMenu", &c.transform());
        a.AddComponent<engine::UiRect>();
        // Each of the two buttons sharing a name has its own counter, since `pressed` would record
        // the same word for both. The counters are captured by reference, so presses may only
        // happen while this test body runs.
        a.AddComponent<UiButton>("isMainMenu", [&] { ++lowerMenu; });
        pausePanelMenu = &s.CreateObject("pauseMenu", &c.transform());
        pausePanelMenu->AddComponent<engine::UiRect>();
        pausePanelMenu->AddComponent<UiButton>("isMainMenu", [&] { ++upperMenu; });
        // Built with the helper so that a press of this inactive button would show up in
        // `pressed`, which must stay empty.
        Button(s, c, "isPause", At(0.0f, 0.0f, 10.0f, 10.0f)).SetActive(false);
    });
    engine::Scene& s = *scenes.activeScene();
    // With both buttons active the later sibling is the topmost, and it alone is pressed. Once it
    // is hidden, the same name reaches the lower one.
    EXPECT_TRUE(engine::UiSystem::PressByName(s, "isMainMenu"));
    EXPECT_EQ(upperMenu, 1);
    EXPECT_EQ(lowerMenu, 0);
    pausePanelMenu->SetActive(false);
    EXPECT_TRUE(engine::UiSystem::PressByName(s, "isMainMenu"));
    EXPECT_EQ(lowerMenu, 1);
    EXPECT_FALSE(engine::UiSystem::PressByName(s, "isPause"));    // inactive
    EXPECT_FALSE(engine::UiSystem::PressByName(s, "ismainmenu")); // exact name
    EXPECT_TRUE(pressed.empty());
}

TEST_F(UiTest, PointerPressesOnReleaseOverTheButtonItWentDownOn) {
    LoadScene([&](engine::Scene& s) {
        GameObject& c = Canvas(s);
        Button(s, c, "isPause", At(900.0f, 1700.0f, 180.0f, 220.0f)); // top-right corner
        Button(s, c, "Play", At(340.0f, 800.0f, 400.0f, 200.0f));
    });
    engine::UiSystem ui;
    // The hook refers to the local `ui`, and the input source set below is a local too, so frames
    // may only be stepped while both exist.
    loop.SetInputHook([&](engine::Scene& sc) { ui.ProcessPointer(sc, engine::Input::state()); });
    // A 720 x 1280 screen: the pause button's centre (990, 1810) is at (660, 1206.67) pixels.
    engine::ScriptedInput small(720, 1280);
    loop.SetInputSource(&small);
    small.Add({1, engine::ScriptedInput::Kind::Press, {660.0f, 1206.0f}});
    // The release lands one pixel away from the press. It is the button that has to match, not the
    // point.
    small.Add({2, engine::ScriptedInput::Kind::Release, {661.0f, 1207.0f}});
    // A swipe that starts on Play and ends on pause presses neither.
    small.AddSwipe(5, {360.0f, 600.0f}, {660.0f, 1206.0f});
    // Press and release within one frame on Play.
    small.Add({12, engine::ScriptedInput::Kind::Press, {360.0f, 600.0f}});
    // Both events fall in frame 12, so a check of whether the pointer is held at the end of a
    // frame would miss this press.
    small.Add({12, engine::ScriptedInput::Kind::Release, {360.0f, 600.0f}});
    // Runs beyond frame 12, the last one with a scripted event.
    Step(15);
    EXPECT_EQ(pressed, (std::vector<std::string>{"isPause", "Play"}));
}

TEST_F(UiTest, PressScriptPressesByNameAtItsFrame) {
    LoadScene([&](engine::Scene& s) {
        GameObject& c = Canvas(s);
        Button(s, c, "Play", At(0.0f, 0.0f, 10.0f, 10.0f));
        Button(s, c, "Shop", At(0.0f, 0.0f, 10.0f, 10.0f));
    });
    engine::UiPressScript script;
    engine::UiPressScript::Press p;
    std::string error;
    // Added out of frame order on purpose: Shop@3, Play@1, Missing@2. The script has to go by the
    // frame numbers, not by the order of adding.
    ASSERT_TRUE(engine::UiPressScript::Parse("Shop@3", p, error)) << error;
    script.Add(p);
    ASSERT_TRUE(engine::UiPressScript::Parse("Play@1", p, error)) << error;
    script.Add(p);
    // No button has this name. When its frame comes the script logs an error, drops the press and
    // carries on with Shop.
    ASSERT_TRUE(engine::UiPressScript::Parse("Missing@2", p, error)) << error;
    script.Add(p);
    // Covers a missing, empty, negative or non-decimal frame, an empty name, trailing characters,
    // a plus sign without digits and a doubled one.
    for (const char* bad : {"Play", "@3", "Play@", "Play@-1", "Play@3x", "Play@1e3", "Play@+", "Play@3++"}) {
        EXPECT_FALSE(engine::UiPressScript::Parse(bad, p, error)) << bad;
    }
    loop.SetInputHook([&](engine::Scene& sc) { script.Apply(sc, engine::Time::frameCount()); });
    Step(2);
    EXPECT_EQ(pressed, (std::vector<std::string>{"Play"}));
    Step(3);
    EXPECT_EQ(pressed, (std::vector<std::string>{"Play", "Shop"}));
    // The press that found no button has left the queue as well.
    EXPECT_EQ(script.pending(), 0u);
    // The single error comes from Missing@2. The malformed strings are reported through the return
    // value of `Parse` and add nothing to the log.
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
}

// A waiting press holds back the presses after it and keeps their spacing: the game-over panel
// of a scripted run shows whenever the runner happens to die.
TEST_F(UiTest, WaitingPressWaitsForItsButtonAndDelaysTheRest) {
    GameObject* gameOver = nullptr;
    LoadScene([&](engine::Scene& s) {
        GameObject& c = Canvas(s);
        gameOver = &Button(s, c, "isMainMenu", At(0.0f, 0.0f, 10.0f, 10.0f));
        gameOver->SetActive(false);
        Button(s, c, "Play", At(20.0f, 0.0f, 10.0f, 10.0f));
    });
    engine::UiPressScript script;
    engine::UiPressScript::Press p;
    std::string error;
    // The trailing plus makes the press wait for its button. Without it a button that is not there
    // counts as an error.
    ASSERT_TRUE(engine::UiPressScript::Parse("isMainMenu@2+", p, error)) << error;
    EXPECT_TRUE(p.waits);
    script.Add(p);
    ASSERT_TRUE(engine::UiPressScript::Parse("Play@4", p, error)) << error;
    EXPECT_FALSE(p.waits);
    script.Add(p);
    std::vector<std::int64_t> frames;
    loop.SetInputHook([&](engine::Scene& sc) {
        // Comparing the count before and after `Apply` tells in which frame a press took effect,
        // which `pressed` alone does not record.
        const std::size_t before = pressed.size();
        script.Apply(sc, engine::Time::frameCount());
        if (pressed.size() != before) frames.push_back(engine::Time::frameCount());
    });
    // Goes past both written frames, 2 and 4, while the awaited button is hidden. Play's button is
    // available all along, so only the press ahead holds it back.
    Step(6);
    EXPECT_TRUE(pressed.empty()) << "a waiting press or one behind it went off early";
    // The button is shown between two steps, so the next frame is the first that can find it.
    const std::int64_t shown = engine::Time::frameCount() + 1;
    gameOver->SetActive(true);
    Step(10);
    EXPECT_EQ(pressed, (std::vector<std::string>{"isMainMenu", "Play"}));
    // Play keeps its distance of 4 - 2 = 2 frames from the press it waited behind. If the menu
    // button is pressed in frame 7, Play follows in frame 9, not at once although frame 4 is long
    // past.
    EXPECT_EQ(frames, (std::vector<std::int64_t>{shown, shown + 2}));
    // Waiting for a hidden button is not reported as an error.
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

} // namespace

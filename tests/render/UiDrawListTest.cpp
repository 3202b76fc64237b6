// The UI's draw list without a GL context: the radial fan of a dial, runs of one texture, text
// placement, and widgets that draw nothing asking for no texture.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/UiImage.h"
#include "platform/UiPanel.h"
#include "platform/UiSystem.h"
#include "platform/UiText.h"
#include "render/UiDrawList.h"

namespace {

using engine::Rect;
using render::UiDrawList;
using render::UiVertex;

// Twice the signed area of the triangle, positive for counter-clockwise with y upwards.
float Cross(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
    const glm::vec2 u = b.position - a.position, v = c.position - a.position;
    return u.x * v.y - u.y * v.x;
}

// Hands out texture names by call and records what was asked.
class FakeSource : public render::UiTextureSource {
public:
    unsigned Texture(const std::shared_ptr<const engine::Texture>& texture) override {
        ++textureCalls;
        return texture ? 7u : 1u;
    }
    bool Text(const std::string& text, int pixelSize, render::TextLineAlign,
              render::UiTextImage& out) override {
        asked.push_back(text + "@" + std::to_string(pixelSize));
        if (text.empty()) return false;
        out = {100u + static_cast<unsigned>(asked.size()), 31, 10};
        return true;
    }
    int textureCalls = 0;
    std::vector<std::string> asked;
};

TEST(UiDrawListTest, RadialFillCutsTheSectorClockwiseFromTwelve) {
    // A wide rectangle, so that the corners do not sit at the eighths of a turn.
    const Rect rect{10.0f, 30.0f, 40.0f, 20.0f};
    const Rect uv{0.5f, 0.25f, 0.25f, 0.5f};
    const glm::vec2 centre = rect.center();
    struct Case {
        float fill;
        float areaShare;       // of the rectangle
        std::size_t triangles; // one per corner passed, plus one
    };
    // A sweep to 3, 6 and 9 o'clock covers whole quarters whatever the rectangle's shape. Below
    // 12 o'clock the sector is a triangle up to the top edge, 10 units up and 10 tan(sweep)
    // along: a short sweep is that triangle, a sweep just short of a turn all but it.
    auto topTriangle = [](float fill) { return 0.5f * 10.0f * 10.0f * std::tan(fill * 6.2831853f) / 800.0f; };
    for (const Case c : {Case{0.1f, topTriangle(0.1f), 1}, Case{0.25f, 0.25f, 2}, Case{0.5f, 0.5f, 3},
                         Case{0.75f, 0.75f, 4}, Case{0.999f, 1.0f - topTriangle(0.001f), 5}}) {
        SCOPED_TRACE(testing::Message() << "fill " << c.fill);
        UiDrawList list;
        list.AddRadialFill(3, rect, uv, c.fill, glm::vec4(1.0f));
        const std::vector<UiVertex>& v = list.vertices();
        ASSERT_EQ(v.size(), c.triangles * 3);
        ASSERT_EQ(list.runs().size(), 1u);
        EXPECT_EQ(list.runs()[0].texture, 3u);
        EXPECT_EQ(list.runs()[0].count, static_cast<int>(v.size()));
        float area = 0.0f;
        for (std::size_t i = 0; i < v.size(); i += 3) {
            EXPECT_EQ(v[i].position, centre);
            // One winding for every triangle, and no triangle folded over.
            EXPECT_GT(Cross(v[i], v[i + 1], v[i + 2]), 0.0f);
            area += 0.5f * Cross(v[i], v[i + 1], v[i + 2]);
        }
        EXPECT_NEAR(area / 800.0f, c.areaShare, 1e-4f);
        for (const UiVertex& p : v) {
            // On the rectangle (centre aside), with the texture spread over it.
            EXPECT_GE(p.position.x, rect.x - 1e-3f);
            EXPECT_LE(p.position.x, rect.x + rect.width + 1e-3f);
            EXPECT_GE(p.position.y, rect.y - 1e-3f);
            EXPECT_LE(p.position.y, rect.y + rect.height + 1e-3f);
            const glm::vec2 expected = uv.min() + (p.position - rect.min()) / rect.size() * uv.size();
            EXPECT_NEAR(p.uv.x, expected.x, 1e-6f);
            EXPECT_NEAR(p.uv.y, expected.y, 1e-6f);
        }
        if (c.fill == 0.25f) {
            // Clockwise from 12 o'clock is the upper right quarter.
            for (const UiVertex& p : v)
                EXPECT_TRUE(p.position.x >= centre.x - 1e-4f && p.position.y >= centre.y - 1e-4f);
        }
    }
}

TEST(UiDrawListTest, BuildsRunsOfOneTextureAndSkipsWhatShowsNothing) {
    engine::UiPanel shown({1, 0, 0, 1}, nullptr), clear({1, 1, 1, 0}, nullptr), second({0, 1, 0, 1}, nullptr);
    engine::UiImage empty;
    empty.fillMethod = engine::UiFillMethod::Radial360;
    empty.SetFillAmount(0.0f);
    engine::UiText label("Go", 40, engine::UiTextAlign::LowerRight, {1, 1, 1, 1});
    engine::UiText blank("", 40, engine::UiTextAlign::MiddleCenter, {1, 1, 1, 1});
    engine::UiText invisible("Hidden", 40, engine::UiTextAlign::MiddleCenter, {1, 1, 1, 0});
    auto panel = [](const engine::UiPanel& p, Rect r) {
        engine::UiDrawItem i;
        i.kind = engine::UiDrawItem::Kind::Panel;
        i.panel = &p;
        i.rect = r;
        return i;
    };
    auto text = [](const engine::UiText& t, Rect r) {
        engine::UiDrawItem i;
        i.kind = engine::UiDrawItem::Kind::Text;
        i.text = &t;
        i.rect = r;
        return i;
    };
    engine::UiDrawItem image;
    image.kind = engine::UiDrawItem::Kind::Image;
    image.image = &empty;
    image.rect = {0, 0, 100, 100};

    const std::vector<engine::UiDrawItem> items{
        panel(shown, {0, 0, 100, 50}),   panel(clear, {0, 0, 100, 50}), image,
        panel(second, {10, 20, 30, 40}), text(label, {0, 0, 200, 100}), text(blank, {0, 0, 10, 10}),
        text(invisible, {0, 0, 10, 10}), panel(shown, {0, 0, 2, 2})};
    FakeSource source;
    UiDrawList list;
    list.Build(items, 0.5f, source);

    // The clear panel and the empty dial ask for no texture; the invisible text is not rendered.
    EXPECT_EQ(source.textureCalls, 3);
    EXPECT_EQ(source.asked, (std::vector<std::string>{"Go@20", "@20"}));
    // Both panels share the white texel; the text's texture breaks the run, the last panel
    // starts a new one.
    ASSERT_EQ(list.runs().size(), 3u);
    EXPECT_EQ(list.runs()[0].texture, 1u);
    EXPECT_EQ(list.runs()[0].first, 0);
    EXPECT_EQ(list.runs()[0].count, 12);
    EXPECT_EQ(list.runs()[1].texture, 101u);
    EXPECT_EQ(list.runs()[1].count, 6);
    EXPECT_EQ(list.runs()[2].texture, 1u);
    EXPECT_EQ(list.runs()[2].first, 18);
    ASSERT_EQ(list.vertices().size(), 24u);
    // The second panel scaled to pixels, with its colour.
    EXPECT_EQ(list.vertices()[6].position, glm::vec2(5.0f, 10.0f));
    EXPECT_EQ(list.vertices()[8].position, glm::vec2(20.0f, 30.0f));
    EXPECT_EQ(list.vertices()[6].color, glm::vec4(0, 1, 0, 1));
    // The text sits in the lower right corner of its 100 x 50 pixels, its top row at v = 0.
    EXPECT_EQ(list.vertices()[12].position, glm::vec2(69.0f, 0.0f));
    EXPECT_EQ(list.vertices()[14].position, glm::vec2(100.0f, 10.0f));
    EXPECT_EQ(list.vertices()[12].uv, glm::vec2(0.0f, 1.0f));
    EXPECT_EQ(list.vertices()[14].uv, glm::vec2(1.0f, 0.0f));

    // A second build starts afresh.
    list.Build({}, 1.0f, source);
    EXPECT_TRUE(list.vertices().empty());
    EXPECT_TRUE(list.runs().empty());
}

// A text with a rim: copies of its own image in the rim colour around it, drawn first, then
// the text itself where it would stand without a rim; all in the text's one run.
TEST(UiDrawListTest, DrawsATextRimAsShiftedCopiesUnderTheText) {
    struct Case {
        float width;      // reference pixels
        float rimAlpha;   // of the rim colour
        std::size_t rims; // copies expected
    };
    for (const Case c :
         {Case{0.0f, 0.85f, 0}, Case{2.0f, 0.85f, 8}, Case{6.0f, 1.0f, 16}, Case{4.0f, 0.0f, 0}}) {
        SCOPED_TRACE(c.width);
        engine::UiText label("Go", 40, engine::UiTextAlign::LowerLeft, {1, 0.8f, 0, 1});
        label.outlineWidth = c.width;
        label.outlineColor = {0.1f, 0.0f, 0.2f, c.rimAlpha};
        engine::UiDrawItem item;
        item.kind = engine::UiDrawItem::Kind::Text;
        item.text = &label;
        item.rect = {20, 40, 200, 100};
        FakeSource source;
        UiDrawList list;
        list.Build({item}, 0.5f, source);

        ASSERT_EQ(source.asked.size(), 1u) << "the rim renders the text once";
        ASSERT_EQ(list.runs().size(), 1u);
        ASSERT_EQ(list.vertices().size(), (c.rims + 1) * 6);
        const glm::vec2 origin(10.0f, 20.0f); // the lower left corner of the rectangle in pixels
        const float rim = c.width * 0.5f;
        glm::vec2 sum(0.0f);
        for (std::size_t q = 0; q < c.rims; ++q) {
            const UiVertex& corner = list.vertices()[q * 6];
            EXPECT_EQ(corner.color, label.outlineColor);
            const glm::vec2 shift = corner.position - origin;
            EXPECT_NEAR(glm::length(shift), rim, 1e-4f) << "copy " << q;
            sum += shift;
        }
        EXPECT_NEAR(glm::length(sum), 0.0f, 1e-3f) << "the copies lean to one side";
        const UiVertex& text = list.vertices()[c.rims * 6];
        EXPECT_EQ(text.color, label.color) << "the text is not on top";
        EXPECT_EQ(text.position, origin);
    }
}

TEST(TextLayoutTest, PlacesTheBlockByAlignmentInWholePixels) {
    using A = engine::UiTextAlign;
    const Rect rect{10.0f, 20.0f, 100.0f, 50.0f};
    struct Case {
        A align;
        glm::vec2 size;
        glm::vec2 origin;
    };
    for (const Case c : {
             Case{A::UpperLeft, {30, 10}, {10, 60}},
             Case{A::UpperCenter, {30, 10}, {45, 60}},
             Case{A::UpperRight, {30, 10}, {80, 60}},
             Case{A::MiddleLeft, {30, 10}, {10, 40}},
             Case{A::MiddleCenter, {30, 10}, {45, 40}},
             Case{A::MiddleRight, {30, 10}, {80, 40}},
             Case{A::LowerLeft, {30, 10}, {10, 20}},
             Case{A::LowerCenter, {30, 10}, {45, 20}},
             Case{A::LowerRight, {30, 10}, {80, 20}},
             // Half a pixel of slack either way rounds away from zero: 44.5 to 45, 39.5 to 40.
             Case{A::MiddleCenter, {31, 11}, {45, 40}},
             // A block larger than its rectangle overflows it evenly.
             Case{A::MiddleCenter, {120, 70}, {0, 10}},
         }) {
        SCOPED_TRACE(testing::Message() << "alignment " << static_cast<int>(c.align) << " size " << c.size.x);
        EXPECT_EQ(render::TextOrigin(rect, c.size, c.align), c.origin);
    }
    EXPECT_EQ(render::LineAlign(A::LowerLeft), render::TextLineAlign::Left);
    EXPECT_EQ(render::LineAlign(A::UpperCenter), render::TextLineAlign::Center);
    EXPECT_EQ(render::LineAlign(A::MiddleRight), render::TextLineAlign::Right);
}

} // namespace

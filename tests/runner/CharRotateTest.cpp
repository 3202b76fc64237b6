// The menu turntable: a horizontal drag fixes the direction for the rest of the touch, the model
// turns 3 degrees per frame until a touch ends.

#include <cmath>
#include <vector>

#include "platform/GameObject.h"
#include "runner/CharRotate.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

class CharRotateTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Touches are written straight into the input state, phases included.
        loop.SetInputSource(nullptr);
        LoadScene([this](Scene& s) {
            GameObject& model = s.CreateObject("MenuCharacter");
            model_ = &model;
            s.CreateObject("Turntable").AddComponent<CharRotate>().Player = &model;
        });
    }

    /// Steps one frame with these touches (none: an empty list).
    void Frame(std::vector<Touch> touches = {}) {
        Input::state().touches = std::move(touches);
        Step();
    }
    static Touch T(TouchPhase phase, float x, float y = 500.0f, int finger = 0) {
        Touch t;
        t.fingerId = finger;
        t.position = {x, y};
        t.phase = phase;
        return t;
    }
    /// The model's turn about the vertical axis, degrees in (-180, 180].
    float Yaw() const {
        float y = model_->transform().localEulerAngles().y;
        return y > 180.0f ? y - 360.0f : y;
    }

    GameObject* model_ = nullptr;
};

TEST_F(CharRotateTest, LeftDragTurnsPlusThreeDegreesPerFrameUntilTheTouchEnds) {
    Frame({T(TouchPhase::Began, 600)});
    Frame({T(TouchPhase::Moved, 560)}); // left: deltaX = +40, direction fixed after this frame's turn
    EXPECT_NEAR(Yaw(), 0.0f, 1e-3f);
    Frame({T(TouchPhase::Stationary, 560)});
    EXPECT_NEAR(Yaw(), 3.0f, 1e-3f);
    for (int i = 0; i < 10; ++i)
        Frame({T(TouchPhase::Stationary, 560)}); // a resting finger keeps it turning
    EXPECT_NEAR(Yaw(), 33.0f, 1e-3f);
    Frame({T(TouchPhase::Ended, 560)}); // turns once more, then stops
    const float atEnd = Yaw();
    EXPECT_NEAR(atEnd, 36.0f, 1e-3f);
    Frame();
    Frame();
    EXPECT_NEAR(Yaw(), atEnd, 1e-3f);
}

TEST_F(CharRotateTest, StepIsPerFrameNotPerSecond) {
    // 30 frames at 1/30 s: 90 degrees in that second; 60 frames at 1/60 s would give 180.
    Frame({T(TouchPhase::Began, 400)});
    Frame({T(TouchPhase::Moved, 450)}); // right: deltaX < 0, the -3 degree step
    for (int i = 0; i < 30; ++i) {
        Input::state().touches = {T(TouchPhase::Stationary, 450)};
        Step(1, 1.0f / 30.0f);
    }
    EXPECT_NEAR(Yaw(), -90.0f, 1e-2f);
}

TEST_F(CharRotateTest, VerticalDragNeverTurns) {
    Frame({T(TouchPhase::Began, 500, 300)});
    for (int i = 1; i <= 20; ++i)
        Frame({T(TouchPhase::Moved, 500, 300.0f + 20.0f * static_cast<float>(i))});
    Frame({T(TouchPhase::Ended, 500, 700)});
    EXPECT_NEAR(Yaw(), 0.0f, 1e-3f);
}

TEST_F(CharRotateTest, ReversingTheDragDoesNotReverseTheTurn) {
    Frame({T(TouchPhase::Began, 600)});
    Frame({T(TouchPhase::Moved, 590)}); // left first
    for (int x = 600; x <= 900; x += 50)
        Frame({T(TouchPhase::Moved, static_cast<float>(x))}); // then far right
    EXPECT_GT(Yaw(), 0.0f);
    EXPECT_NEAR(Yaw(), 3.0f * 7.0f, 1e-3f);
}

TEST_F(CharRotateTest, CancelledTouchKeepsTurningUntilSomeTouchEnds) {
    Frame({T(TouchPhase::Began, 600)});
    Frame({T(TouchPhase::Moved, 500)});
    Frame({T(TouchPhase::Canceled, 500)});
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_NEAR(Yaw(), 18.0f, 1e-3f);
    // A later touch that moves the other way changes nothing; its end stops the model.
    Frame({T(TouchPhase::Began, 200, 500, 1)});
    Frame({T(TouchPhase::Moved, 400, 500, 1)});
    Frame({T(TouchPhase::Ended, 400, 500, 1)});
    const float stopped = Yaw();
    EXPECT_NEAR(stopped, 27.0f, 1e-3f);
    Frame();
    EXPECT_NEAR(Yaw(), stopped, 1e-3f);
}

} // namespace

#include "world/ShaderSeting.h"

#include <algorithm>

#include "platform/Material.h"
#include "platform/SceneDataCheck.h"
#include "platform/Time.h"
#include "state/Common.h"
#include "state/ControllerState.h"
#include "state/GameControllState.h"

namespace {
using common::SmoothTowards;

// A swing turns back once it is this close to its end.
constexpr float kTurnMargin = 0.01f;
} // namespace

void ShaderSeting::Start() {
    speedMove = ControllerState::speed;
}

void ShaderSeting::Update() {
    if (GameControllState::pause || ControllerState::iDie) return;
    const float dt = engine::Time::deltaTime();

    // The swing towards the positive end is a little faster than the swing back.
    if (ok) {
        xPos = SmoothTowards(xPos, moveX, dt * speedMove / 85.0f);
        if (xPos >= moveX - kTurnMargin) ok = !ok;
    } else {
        xPos = SmoothTowards(xPos, -moveX, dt * speedMove / 100.0f);
        if (xPos <= kTurnMargin - moveX) ok = !ok;
    }
    const float low = -moveY / 3.0f;
    if (ok2) {
        yPos = SmoothTowards(yPos, moveY, dt * speedMove / 35.0f);
        if (yPos >= moveY - kTurnMargin) ok2 = !ok2;
    } else {
        yPos = SmoothTowards(yPos, low, dt * speedMove / 45.0f);
        if (yPos <= low + kTurnMargin) ok2 = !ok2;
    }

    for (const std::shared_ptr<engine::Material>& m : blocksMaterialList) {
        if (!m) continue;
        m->SetFloat("_Dist", distance);
        m->SetVector("_QOffset", glm::vec4(xPos, yPos, 0.0f, 0.0f));
        m->SetColor("_Color", fogColor);
    }
}

void ShaderSeting::CheckSceneData(engine::SceneDataCheck& out) const {
    if (blocksMaterialList.empty()) out.Add(gameObject(), "ShaderSeting has no materials");
}

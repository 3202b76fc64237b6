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

    // Every frame writes the same three parameters: their names are looked up once.
    written_.resize(blocksMaterialList.size());
    const glm::vec4 offset(xPos, yPos, 0.0f, 0.0f);
    for (std::size_t i = 0; i < blocksMaterialList.size(); ++i) {
        engine::Material* m = blocksMaterialList[i].get();
        if (!m) continue;
        Written& w = written_[i];
        if (w.material != m) {
            w.material = m;
            w.dist = m->SetFloat("_Dist", distance);
            w.offset = m->SetVector("_QOffset", offset);
            w.color = m->SetColor("_Color", fogColor);
            continue;
        }
        m->SetFloat(w.dist, distance);
        m->SetVector(w.offset, offset);
        m->SetColor(w.color, fogColor);
    }
}

void ShaderSeting::CheckSceneData(engine::SceneDataCheck& out) const {
    if (blocksMaterialList.empty()) out.Add(gameObject(), "ShaderSeting has no materials");
}

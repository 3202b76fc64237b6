/*
 * Derives the row's look from the bar's fill every frame, so the mark and colour revert if the
 * fill drops below 1. Unset scene pieces are skipped while running and reported by CheckSceneData.
 */
#include "scenes/UpgradeRowState.h"

#include "platform/GameObject.h"
#include "platform/SceneDataCheck.h"
#include "platform/UiImage.h"

namespace scenes {

bool UpgradeRowState::full() const {
    // An unset bar counts as not full.
    return bar && bar->fillAmount() >= 1.0f;
}

void UpgradeRowState::Update() {
    const bool isFull = full();
    if (maxMark && maxMark->activeSelf() != isFull) maxMark->SetActive(isFull);
    if (buyButton) buyButton->color = isFull ? fullColor : openColor;
}

void UpgradeRowState::CheckSceneData(engine::SceneDataCheck& out) const {
    if (!bar) out.NotSet(gameObject(), "UpgradeRowState", "bar");
    if (!maxMark) out.NotSet(gameObject(), "UpgradeRowState", "maxMark");
    if (!buyButton) out.NotSet(gameObject(), "UpgradeRowState", "buyButton");
}

} // namespace scenes

/*
 * Polls one saved integer at start and on each update, and rewrites the label's text when the
 * value differs from the one last written.
 */
#include "scenes/SavedCountLabel.h"

#include "persistence/ProtectedPrefs.h"
#include "platform/SceneDataCheck.h"
#include "platform/StringTable.h"
#include "platform/UiText.h"

namespace scenes {

void SavedCountLabel::Refresh() {
    const std::int32_t value = ProtectedPrefs::GetInt(key, 0);
    // shown_ starts empty, which equals no integer, so even a first 0 is written.
    if (shown_ == value || !label) return;
    shown_ = value;
    const std::string number = std::to_string(value);
    label->text = format.empty() ? number : engine::FormatText(format, number);
}

void SavedCountLabel::Start() {
    Refresh();
}

void SavedCountLabel::Update() {
    Refresh();
}

void SavedCountLabel::CheckSceneData(engine::SceneDataCheck& out) const {
    if (key.empty()) out.Add(gameObject(), "SavedCountLabel shows no saved key");
    if (!label) out.NotSet(gameObject(), "SavedCountLabel", "label");
}

} // namespace scenes

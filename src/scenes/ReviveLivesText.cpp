#include "scenes/ReviveLivesText.h"

#include "platform/StringTable.h"
#include "platform/UiText.h"

namespace scenes {

void ReviveLivesText::Refresh() {
    if (!lives || !shown) return;
    if (written_ && lives->text == last_) return;
    last_ = lives->text;
    written_ = true;
    shown->text = engine::FormatText(pattern, last_);
    shown->text += '\n';
    shown->text += cost;
}

} // namespace scenes

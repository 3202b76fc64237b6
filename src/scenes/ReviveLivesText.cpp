#include "scenes/ReviveLivesText.h"

#include "platform/StringTable.h"
#include "platform/UiText.h"

namespace scenes {

void ReviveLivesText::Refresh() {
    if (!lives || !shown) return;
    if (written_ && lives->text == last_) return;
    last_ = lives->text;
    written_ = true;
    // Written into the label's own text, whose room stays from one offer to the next: moving
    // the short formatted line into it would, in some standard libraries, give that room back
    // and take it again for the second line.
    const std::string line = engine::FormatText(pattern, last_);
    std::string& out = shown->text;
    out.assign(line);
    out += '\n';
    out += cost;
}

} // namespace scenes

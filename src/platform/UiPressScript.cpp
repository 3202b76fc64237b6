/*
 * Parses button presses given as text and plays them back by frame. Add keeps the pending list
 * ordered by frame, so Apply only looks at the front and stops at the first press not yet due.
 * UiSystem finds the button by operation name, and a waiting press that finds none holds back the
 * list behind it.
 */
#include "platform/UiPressScript.h"

#include <algorithm>
#include <charconv>

#include "platform/Log.h"
#include "platform/UiButton.h"
#include "platform/UiSystem.h"

namespace engine {

bool UiPressScript::Parse(std::string_view text, Press& out, std::string& error) {
    // The last '@' splits, so a name may contain one itself: "a@b@30" is operation a@b at frame
    // 30.
    const std::size_t at = text.rfind('@');
    if (at == std::string_view::npos || at == 0 || at + 1 == text.size()) {
        error = "expected NAME@FRAME or NAME@FRAME+, got \"" + std::string(text) + "\"";
        return false;
    }
    std::string_view digits = text.substr(at + 1);
    // A lone "+" stays in the digits, where from_chars rejects it.
    out.waits = digits.size() > 1 && digits.back() == '+';
    if (out.waits) digits.remove_suffix(1);
    std::int64_t frame = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), frame);
    if (ec != std::errc() || end != digits.data() + digits.size() || frame < 0) {
        error = "bad frame number in \"" + std::string(text) + "\"";
        return false;
    }
    out.operation = std::string(text.substr(0, at));
    out.frame = frame;
    return true;
}

void UiPressScript::Add(Press press) {
    // upper_bound lands after equal frames, which keeps ties in insertion order.
    auto pos = std::upper_bound(presses_.begin(), presses_.end(), press.frame,
                                [](std::int64_t f, const Press& p) { return f < p.frame; });
    presses_.insert(pos, std::move(press));
}

int UiPressScript::Apply(const Scene& scene, std::int64_t frame) {
    int pressed = 0;
    while (!presses_.empty() && presses_.front().frame <= frame) {
        if (presses_.front().waits) {
            UiButton* button = UiSystem::FindPressable(scene, presses_.front().operation);
            if (!button) break; // it waits, and the presses after it wait behind it
            const std::int64_t waited = frame - presses_.front().frame;
            presses_.erase(presses_.begin());
            // One shift for all keeps the list sorted: a press due at 100 but made at 130 moves
            // one at 150 to 180.
            for (Press& later : presses_)
                later.frame += waited;
            button->Press();
            ++pressed;
            continue;
        }
        Press p = std::move(presses_.front());
        presses_.erase(presses_.begin());
        if (UiSystem::PressByName(scene, p.operation)) {
            ++pressed;
        } else {
            Log::Error("no pressable button \"" + p.operation + "\" at frame " + std::to_string(frame));
        }
    }
    return pressed;
}

} // namespace engine

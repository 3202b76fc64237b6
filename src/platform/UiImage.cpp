/*
 * Keeps an image's fill amount within 0..1 and turns it into the sub-rectangle a bar fill shows,
 * cutting the full rectangle by that share along one axis.
 */
#include "platform/UiImage.h"

#include <algorithm>
#include <cmath>

namespace engine {

void UiImage::SetFillAmount(float amount) {
    // std::clamp passes NaN through; a 0/0 timer must not reach the renderer.
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

Rect UiImage::FilledRect(const Rect& full) const {
    Rect r = full;
    switch (fillMethod) {
    case UiFillMethod::None:
    case UiFillMethod::Radial360:
        break;
    case UiFillMethod::LeftToRight:
        r.width = full.width * fillAmount_;
        break;
    case UiFillMethod::RightToLeft:
        r.width = full.width * fillAmount_;
        // The right edge must stay put, so x moves by the width cut off: x 100, width 200 and
        // amount 0.25 give width 50 at x 250.
        r.x = full.x + full.width - r.width;
        break;
    case UiFillMethod::BottomToTop:
        r.height = full.height * fillAmount_;
        break;
    case UiFillMethod::TopToBottom:
        r.height = full.height * fillAmount_;
        r.y = full.y + full.height - r.height;
        break;
    }
    return r;
}

} // namespace engine

/*
 * Sorts a displacement first by length and then by slope, keeping no state between calls.
 */
#include "runner/SwipeDirection.h"

#include <cmath>

SwipeDirection ClassifySwipe(float inputX, float inputY, float threshold) {
    // A purely vertical displacement gives a slope of plus or minus infinity, as intended.
    float slope = inputY / inputX;
    float distance = std::sqrt(inputX * inputX + inputY * inputY);
    // Tested before the slope is used: a zero displacement gives 0/0, which a threshold of zero or
    // more turns away here.
    if (distance <= threshold) return SwipeDirection::Null;
    // The slope's sign flips with inputX, hence the two halves: (30, 40) gives 1.33 and (-30, 40)
    // gives -1.33, both Jump.
    if ((inputX >= 0 && inputY > 0 && slope > 1) || (inputX <= 0 && inputY > 0 && slope < -1))
        return SwipeDirection::Jump;
    if (inputX > 0 && ((inputY >= 0 && slope >= 0 && slope < 1) || (inputY <= 0 && slope > -1 && slope <= 0)))
        return SwipeDirection::Right;
    if (inputX < 0 && ((inputY >= 0 && slope > -1 && slope <= 0) || (inputY <= 0 && slope >= 0 && slope < 1)))
        return SwipeDirection::Left;
    if ((inputX >= 0 && inputY < 0 && slope < -1) || (inputX <= 0 && inputY < 0 && slope > 1))
        return SwipeDirection::Duck;
    // Exact diagonals end here, since a slope of 1 or -1 fails every strict comparison.
    return SwipeDirection::Null;
}

const char* SwipeDirectionName(SwipeDirection d) {
    switch (d) {
    case SwipeDirection::Null: return "Null";
    case SwipeDirection::Duck: return "Duck";
    case SwipeDirection::Jump: return "Jump";
    case SwipeDirection::Right: return "Right";
    case SwipeDirection::Left: return "Left";
    }
    return "?";
}

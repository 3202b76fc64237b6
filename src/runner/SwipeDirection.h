#pragma once
// The four swipes the runner reacts to, and their classification from a pointer displacement.

#include <cstdint>

enum class SwipeDirection : std::int32_t {
    Null = 0,  ///< nothing
    Duck = 1,  ///< roll, or fast fall in the air
    Jump = 2,
    Right = 3,
    Left = 4,
};

/// Classifies a displacement (pixels, y upwards) against a minimum length `threshold`: steeper
/// than 45 degrees up is Jump, down is Duck, flatter is Right or Left by the sign of `inputX`;
/// exactly 45 degrees and anything not longer than the threshold is Null.
SwipeDirection ClassifySwipe(float inputX, float inputY, float threshold);

/// Text name, for logs and reports.
const char* SwipeDirectionName(SwipeDirection d);

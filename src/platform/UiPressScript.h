#pragma once
// Button presses for headless runs: `--press NAME@FRAME` presses the button bound to operation
// NAME at frame FRAME, as if the user had tapped it. Call Apply once per frame from the input
// hook, after the pointer handling.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;

class UiPressScript {
public:
    struct Press {
        std::string operation;
        std::int64_t frame = 0;
    };

    /// Parses "NAME@FRAME" (FRAME a non-negative integer, NAME non-empty). On a malformed
    /// text returns false and sets `error`.
    static bool Parse(std::string_view text, Press& out, std::string& error);

    /// Adds a press; presses of one frame happen in the order they were added.
    void Add(Press press);
    /// Presses everything due at `frame` (and anything missed before it) by name. A press whose
    /// button is not there or not pressable logs an error line and is dropped.
    /// Returns the number of buttons pressed.
    int Apply(const Scene& scene, std::int64_t frame);
    /// Presses not yet applied.
    std::size_t pending() const { return presses_.size(); }

private:
    std::vector<Press> presses_; // sorted by frame, stable
};

} // namespace engine

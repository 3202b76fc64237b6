#pragma once
// Button presses for headless runs: `--press NAME@FRAME` presses the button bound to operation
// NAME at frame FRAME, as if the user had tapped it. `NAME@FRAME+` waits from FRAME on until that
// button can be pressed (a game-over panel that has yet to show), and every later press waits
// as long, so a script of presses keeps its spacing. Call Apply once per frame from the input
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
        /// Waits from `frame` on until the button can be pressed ("NAME@FRAME+").
        bool waits = false;
    };

    /// Parses "NAME@FRAME" or "NAME@FRAME+" (FRAME a non-negative integer, NAME non-empty). On a
    /// malformed text returns false and sets `error`.
    static bool Parse(std::string_view text, Press& out, std::string& error);

    /// Adds a press; presses of one frame happen in the order they were added.
    void Add(Press press);
    /// Presses everything due at `frame` (and anything missed before it) by name. A press whose
    /// button is not there or not pressable logs an error line and is dropped, unless it waits:
    /// then it and every press after it stay pending, and once it is pressed the later ones
    /// move by the frames it waited. Returns the number of buttons pressed.
    int Apply(const Scene& scene, std::int64_t frame);
    /// Presses not yet applied.
    std::size_t pending() const { return presses_.size(); }
    /// The first press not yet applied, or null.
    const Press* next() const { return presses_.empty() ? nullptr : &presses_.front(); }

private:
    std::vector<Press> presses_; // sorted by frame, stable
};

} // namespace engine

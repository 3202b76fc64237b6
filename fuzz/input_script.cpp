// Fuzzes the --input script parser, then plays what it accepted through the scripted pointer.

#include "platform/Input.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<engine::ScriptedInput::Event> events;
    std::string error;
    if (!engine::ScriptedInput::Parse(text, events, error)) {
        if (error.rfind("line ", 0) != 0) std::abort(); // every refusal names its line
        return 0;
    }
    if (!error.empty()) std::abort();
    engine::ScriptedInput input(1080, 1920);
    for (const auto& e : events) {
        if (e.frame < 0) std::abort();
        input.Add(e);
    }
    engine::InputState state;
    std::size_t polls = 0;
    for (std::size_t i = 0; i < events.size() && polls < 64; ++i) {
        if (i > 0 && events[i].frame == events[i - 1].frame) continue;
        input.Poll(state, events[i].frame);
        ++polls;
    }
    return 0;
}

#pragma once
// The Android host activity that carries the game: instance methods called by name with no
// argument or one text. On the desktop there is none unless a development host is installed.
// A failing call throws HostCallError (or any std::exception) to its caller. What the host asks
// of the game may arrive on another thread; the host keeps it until the frame loop lets it
// through on the game thread (DeliverCallbacks).

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class HostCallError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class HostActivity {
public:
    virtual ~HostActivity() = default;
    /// Calls method `name` synchronously with no argument or one text argument.
    virtual void CallMethod(std::string_view name, std::optional<std::string_view> argument) = 0;
    /// Runs, on the calling (game) thread, the calls of the host into the game that arrived
    /// since the last time. The frame loop calls it once per frame, right after the input.
    virtual void DeliverCallbacks() {}

    /// The current host activity, or nullptr when the game runs without one.
    static HostActivity* Current();
    /// Installs the host (not owned); nullptr removes it.
    static void SetCurrent(HostActivity* host);
    /// The host installed with SetCurrent, or nullptr (the same as Current()).
    static HostActivity* Installed();
};

} // namespace engine

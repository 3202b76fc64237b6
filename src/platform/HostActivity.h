#pragma once
// The Android host activity that carries the game: instance methods called by name with no
// argument or one text. On the desktop there is none unless a development host is installed.
// A failing call throws HostCallError (or any std::exception) to its caller.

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

    /// The current host activity, or nullptr when the game runs without one.
    static HostActivity* Current();
    /// Installs the host (not owned); nullptr removes it.
    static void SetCurrent(HostActivity* host);
    /// The host installed with SetCurrent, or nullptr (the same as Current()).
    static HostActivity* Installed();
};

} // namespace engine

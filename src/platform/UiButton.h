#pragma once
// A button: its object's rectangle, bound to one of a behaviour's button operations. The
// operation's name ("isPause", "Play", ...) lets headless runs and tests press it by name.

#include <functional>
#include <string>

#include "platform/Component.h"

namespace engine {

class UiButton : public Component {
public:
    UiButton() = default;
    UiButton(std::string name, std::function<void()> action)
        : operation(std::move(name)), onClick(std::move(action)) {}

    /// Name of the bound operation, exact text.
    std::string operation;
    /// The operation itself; usually a lambda calling the behaviour's member.
    std::function<void()> onClick;
    /// A button that is shown but does not react (greyed out).
    bool interactable = true;

    /// Binds the operation `name` to `action`.
    void Bind(std::string name, std::function<void()> action) {
        operation = std::move(name);
        onClick = std::move(action);
    }
    /// Whether a pointer or PressByName can press it now: enabled, on an active object, interactable.
    bool pressable() const { return interactable && isActiveAndEnabled(); }
    /// Calls the operation (if bound).
    void Press() {
        if (onClick) onClick();
    }
};

} // namespace engine

#pragma once
// The game operations the host activity calls back by name. The host names only a method; the
// object that carries it is found in the active scene, as the host's bridge would find it.

#include <string_view>

namespace engine {
class Scene;
}

namespace app {

class HostCallbacks {
public:
    /// Runs the operation `method` on the behaviour of `active` that offers it: "CoinsCallBack"
    /// on the menu's character shop. False, with an error line in the log, when the method is
    /// unknown or no behaviour of the scene offers it (the host answered after the menu went).
    static bool Deliver(engine::Scene* active, std::string_view method);
};

} // namespace app

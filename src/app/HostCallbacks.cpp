/*
 * Routes a callback name from the host to a live behaviour: it refuses every name but one, then
 * walks the active scene's behaviours and stops at the first menu shop, so one callback pays out
 * at most once.
 */
#include "app/HostCallbacks.h"

#include <string>

#include "meta/ShopMenu.h"
#include "platform/Behaviour.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace app {

bool HostCallbacks::Deliver(engine::Scene* active, std::string_view method) {
    if (method != "CoinsCallBack") {
        engine::Log::Error("host callback " + std::string(method) + ": the game has no such operation");
        return false;
    }
    // A null scene ends in the same error and false as one without a menu shop.
    if (active) {
        for (engine::Behaviour* b : active->behaviours()) {
            // The run scene's shop only dresses the runner; the menu's takes rewards.
            if (auto* shop = dynamic_cast<ShopMenu*>(b); shop && !shop->noMenu) {
                shop->CoinsCallBack();
                return true;
            }
        }
    }
    engine::Log::Error("host callback " + std::string(method) + ": no character shop in this scene");
    return false;
}

} // namespace app

#include "platform/sdl/AndroidHost.h"

#include <SDL.h>
#include <SDL_system.h>

namespace engine::sdl {

std::unique_ptr<JniHostActivity> AndroidHost::Open(std::string& why) {
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    // A local reference of this thread's; the host keeps a global one of its own.
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
    if (!env || !activity) {
        why = std::string("SDL gives no Android activity: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<JniHostActivity> host;
    try {
        host = JniHostActivity::Attach(env, activity, "callGame");
    } catch (const HostCallError& e) {
        why = e.what();
    }
    env->DeleteLocalRef(activity);
    return host;
}

} // namespace engine::sdl

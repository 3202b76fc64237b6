#pragma once
// The host activity of an Android build: the Java activity SDL runs the game in, reached over
// JNI. Its class declares `static native void callGame(String method, String argument)`, which
// the host calls to reach the game. Built for Android only.

#include <memory>
#include <string>

#include "platform/android/JniHostActivity.h"

namespace engine::sdl {

class AndroidHost {
public:
    /// The JNI host of SDL's activity with callGame bound; nullptr, with `why` set, when SDL
    /// gives no activity or its class declares no callGame.
    static std::unique_ptr<JniHostActivity> Open(std::string& why);
};

} // namespace engine::sdl

#pragma once
// The Android host activity reached over JNI. Each call looks the activity's instance method up
// by name, with the signature ()V or (Ljava/lang/String;)V, and runs it on the calling (game)
// thread; a Java exception, or a method that is not there, becomes a HostCallError. The host
// calls the game back through a native method bound here (RegisterCallbacks). Those calls come
// from whatever Java thread the host uses, so they wait in a queue until the game thread takes
// them (DeliverCallbacks, once per frame from the frame loop).
//
// Needs only jni.h: every JNI function is reached through the JavaVM and JNIEnv tables, so the
// library links nothing of the Java runtime.

#include <jni.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/HostActivity.h"

namespace engine {

class JniHostActivity : public HostActivity {
public:
    /// One call of the host into the game: a method name and an optional text.
    struct Callback {
        std::string method;
        std::optional<std::string> argument;
    };

    /// Keeps a global reference to `activity`, an object of the Java VM `vm`, until it goes.
    JniHostActivity(JavaVM* vm, jobject activity);
    /// The host for `activity`, whose class declares the callback native `callbackMethod` (see
    /// RegisterCallbacks), bound to it. Throws HostCallError when the class declares none.
    static std::unique_ptr<JniHostActivity> Attach(JNIEnv* env, jobject activity, const char* callbackMethod);
    /// Drops the activity and stops taking callbacks (later ones are dropped).
    ~JniHostActivity() override;
    JniHostActivity(const JniHostActivity&) = delete;
    JniHostActivity& operator=(const JniHostActivity&) = delete;

    /// Calls the activity's method `name` with no argument or one text. The calling thread is
    /// attached to the VM for the call when it is not already. Throws HostCallError when the
    /// method is missing, has another signature, or throws.
    void CallMethod(std::string_view name, std::optional<std::string_view> argument) override;

    /// Binds `nativeMethod`, declared by `bridgeClass` as
    /// `static native void NAME(String method, String argument)` (argument may be null), to this
    /// host: what the Java side passes to it is queued for the game thread. One host takes the
    /// callbacks at a time; the last one registered. Throws HostCallError when the class has no
    /// such native method.
    void RegisterCallbacks(JNIEnv* env, jclass bridgeClass, const char* nativeMethod);

    /// Queues a call into the game; safe from any thread.
    void Post(Callback callback);
    /// Hands the queued calls, in arrival order, to `handler` on the calling thread. A handler
    /// that throws has its error logged; the other calls still run.
    void DeliverCallbacks() override;
    /// Calls queued and not delivered yet.
    std::size_t pending() const;

    /// Receives the host's calls on the game thread; unset drops them with a log line.
    std::function<void(const Callback&)> handler;

private:
    JavaVM* vm_;
    jobject activity_ = nullptr; // global reference
    mutable std::mutex queueMutex_;
    std::vector<Callback> queue_;
};

} // namespace engine

#include "platform/android/JniHostActivity.h"

#include <exception>
#include <utility>

#include <unicode/unistr.h>

#include "platform/Log.h"

namespace engine {

namespace {

// The host that takes the callbacks. A Java thread may call in while the host goes, so the
// pointer is read and cleared under one lock.
std::mutex g_receiverMutex;
JniHostActivity* g_receiver = nullptr;

constexpr const char* kTextSignature = "(Ljava/lang/String;)V";
constexpr const char* kNoArgumentSignature = "()V";
constexpr const char* kCallbackSignature = "(Ljava/lang/String;Ljava/lang/String;)V";

// Java text is UTF-16. NewStringUTF would take "modified UTF-8", which differs from UTF-8 for
// characters outside the BMP (and CheckJNI aborts on them), so both ways go through UTF-16.
jstring ToJava(JNIEnv* env, std::string_view text) {
    const icu::UnicodeString utf16 =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    return env->NewString(reinterpret_cast<const jchar*>(utf16.getBuffer()), utf16.length());
}

std::string ToUtf8(JNIEnv* env, jstring text) {
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) return {};
    const icu::UnicodeString utf16(reinterpret_cast<const char16_t*>(chars), length);
    env->ReleaseStringChars(text, chars);
    std::string out;
    utf16.toUTF8String(out);
    return out;
}

// Clears the pending Java exception and says what it was ("java.lang.IllegalStateException:
// no fill"). JNI must not be called with an exception pending, so this comes first after a
// failed call.
std::string TakeException(JNIEnv* env) {
    jthrowable thrown = env->ExceptionOccurred();
    if (!thrown) return "no exception";
    env->ExceptionClear();
    std::string what = "an exception that cannot describe itself";
    if (jclass object = env->FindClass("java/lang/Object")) {
        if (jmethodID toString = env->GetMethodID(object, "toString", "()Ljava/lang/String;")) {
            auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
            if (env->ExceptionCheck()) {
                env->ExceptionClear();
            } else if (text) {
                what = ToUtf8(env, text);
            }
        }
    }
    if (env->ExceptionCheck()) env->ExceptionClear();
    return what;
}

// The JNIEnv of the calling thread, attaching the thread for the scope when it is not yet.
class ThreadEnv {
public:
    explicit ThreadEnv(JavaVM* vm) : vm_(vm) {
        const jint got = vm_->GetEnv(reinterpret_cast<void**>(&env_), JNI_VERSION_1_6);
        if (got == JNI_OK) return;
        if (got != JNI_EDETACHED) throw HostCallError("the Java VM gives this thread no JNI environment");
#ifdef __ANDROID__
        const jint attached = vm_->AttachCurrentThread(&env_, nullptr);
#else
        const jint attached = vm_->AttachCurrentThread(reinterpret_cast<void**>(&env_), nullptr);
#endif
        if (attached != JNI_OK) throw HostCallError("cannot attach this thread to the Java VM");
        detach_ = true;
    }
    ~ThreadEnv() {
        if (detach_) vm_->DetachCurrentThread();
    }
    ThreadEnv(const ThreadEnv&) = delete;
    ThreadEnv& operator=(const ThreadEnv&) = delete;
    JNIEnv* get() const {
        return env_;
    }

private:
    JavaVM* vm_;
    JNIEnv* env_ = nullptr;
    bool detach_ = false;
};

// Every local reference made inside goes when the scope ends, thrown or not.
class LocalFrame {
public:
    explicit LocalFrame(JNIEnv* env) : env_(env) {
        if (env_->PushLocalFrame(8) != JNI_OK) {
            TakeException(env_);
            throw HostCallError("out of Java local references");
        }
    }
    ~LocalFrame() { env_->PopLocalFrame(nullptr); }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv* env_;
};

void JNICALL CallGame(JNIEnv* env, jclass, jstring method, jstring argument) {
    // Nothing may unwind into the Java VM.
    try {
        if (!method) return;
        JniHostActivity::Callback callback{ToUtf8(env, method), std::nullopt};
        if (argument) callback.argument = ToUtf8(env, argument);
        const std::lock_guard<std::mutex> lock(g_receiverMutex);
        if (g_receiver) g_receiver->Post(std::move(callback));
    } catch (...) {
    }
}

} // namespace

JniHostActivity::JniHostActivity(JavaVM* vm, jobject activity) : vm_(vm) {
    ThreadEnv env(vm_);
    if (activity) activity_ = env.get()->NewGlobalRef(activity);
}

std::unique_ptr<JniHostActivity> JniHostActivity::Attach(JNIEnv* env, jobject activity,
                                                         const char* callbackMethod) {
    JavaVM* vm = nullptr;
    if (env->GetJavaVM(&vm) != JNI_OK || !vm) throw HostCallError("no Java VM behind this JNI environment");
    if (!activity) throw HostCallError("no host activity object");
    auto host = std::make_unique<JniHostActivity>(vm, activity);
    jclass type = env->GetObjectClass(activity);
    host->RegisterCallbacks(env, type, callbackMethod);
    env->DeleteLocalRef(type);
    return host;
}

JniHostActivity::~JniHostActivity() {
    {
        const std::lock_guard<std::mutex> lock(g_receiverMutex);
        if (g_receiver == this) g_receiver = nullptr;
    }
    if (!activity_) return;
    try {
        ThreadEnv env(vm_);
        env.get()->DeleteGlobalRef(activity_);
    } catch (const std::exception& e) {
        Log::Error(std::string("host activity: ") + e.what());
    }
}

void JniHostActivity::CallMethod(std::string_view name, std::optional<std::string_view> argument) {
    const std::string method(name);
    if (!activity_) throw HostCallError("no host activity object");
    if (method.empty() || method.find('\0') != std::string::npos)
        throw HostCallError("\"" + method + "\" is not a method name");
    ThreadEnv thread(vm_);
    JNIEnv* env = thread.get();
    const LocalFrame frame(env);
    const char* signature = argument ? kTextSignature : kNoArgumentSignature;
    jclass type = env->GetObjectClass(activity_);
    jmethodID id = env->GetMethodID(type, method.c_str(), signature);
    if (!id) throw HostCallError("the host has no method " + method + signature + ": " + TakeException(env));
    if (argument) {
        jstring text = ToJava(env, *argument);
        if (!text) throw HostCallError("cannot pass the text to " + method + ": " + TakeException(env));
        env->CallVoidMethod(activity_, id, text);
    } else {
        env->CallVoidMethod(activity_, id);
    }
    if (env->ExceptionCheck()) throw HostCallError("host method " + method + " threw " + TakeException(env));
}

void JniHostActivity::RegisterCallbacks(JNIEnv* env, jclass bridgeClass, const char* nativeMethod) {
    // The table's fields are char* in some jni.h versions and const char* in others.
    JNINativeMethod binding{const_cast<char*>(nativeMethod), const_cast<char*>(kCallbackSignature),
                            reinterpret_cast<void*>(&CallGame)};
    if (!bridgeClass || env->RegisterNatives(bridgeClass, &binding, 1) != JNI_OK) {
        const std::string why = env->ExceptionCheck() ? TakeException(env) : "no class";
        throw HostCallError(std::string("cannot bind the callback ") + nativeMethod + kCallbackSignature +
                            ": " + why);
    }
    const std::lock_guard<std::mutex> lock(g_receiverMutex);
    g_receiver = this;
}

void JniHostActivity::Post(Callback callback) {
    const std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(callback));
}

std::size_t JniHostActivity::pending() const {
    const std::lock_guard<std::mutex> lock(queueMutex_);
    return queue_.size();
}

void JniHostActivity::DeliverCallbacks() {
    std::vector<Callback> due;
    {
        const std::lock_guard<std::mutex> lock(queueMutex_);
        due.swap(queue_);
    }
    // Outside the lock: a handler may call the host, and the host may call back at once.
    for (const Callback& c : due) {
        if (!handler) {
            Log::Error("host activity: no receiver for " + c.method);
            continue;
        }
        try {
            handler(c);
        } catch (const std::exception& e) {
            Log::Error("host activity: " + c.method + " failed: " + e.what());
        }
    }
}

} // namespace engine

// The JNI host activity in a real Java VM: methods called by name with and without text, Java
// failures turned into HostCallError, and callbacks from a Java thread held until the game
// thread's frame.

#include <gtest/gtest.h>

#ifndef BLOCKRUN_JDK

TEST(JniHostActivity, NeedsAJdk) {
    GTEST_SKIP() << "no JDK (jni.h, libjvm, javac) was found when this build was configured";
}

#else

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unicode/unistr.h>

#include "host/AdvertisingSystem.h"
#include "platform/FrameLoop.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/ServiceScope.h"
#include "platform/Time.h"
#include "platform/android/JniHostActivity.h"

namespace {

using engine::JniHostActivity;

// One Java VM for the whole process: JNI allows no second one, even after the first is gone.
JavaVM* Vm() {
    static JavaVM* vm = [] {
        std::string classPath = std::string("-Djava.class.path=") + BLOCKRUN_JAVA_CLASSES;
        std::string checks =
            "-Xcheck:jni"; // a JNI misuse (such as a call with an exception pending) stops the VM
        JavaVMOption options[2];
        options[0].optionString = classPath.data();
        options[0].extraInfo = nullptr;
        options[1].optionString = checks.data();
        options[1].extraInfo = nullptr;
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK)
            return static_cast<JavaVM*>(nullptr);
        return created;
    }();
    return vm;
}

class JniHostActivityTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(Vm(), nullptr) << "the Java VM did not start";
        ASSERT_EQ(Vm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8), JNI_OK);
        ASSERT_EQ(env->PushLocalFrame(16), JNI_OK);
        hostClass = env->FindClass("RecordingHost");
        ASSERT_NE(hostClass, nullptr) << "RecordingHost.class is not on " << BLOCKRUN_JAVA_CLASSES;
        jmethodID make = env->GetMethodID(hostClass, "<init>", "()V");
        activity = env->NewObject(hostClass, make);
        ASSERT_NE(activity, nullptr);
    }
    void TearDown() override {
        if (env->ExceptionCheck()) {
            env->ExceptionDescribe();
            env->ExceptionClear();
            ADD_FAILURE() << "a Java exception was left pending";
        }
        env->PopLocalFrame(nullptr);
    }

    /// What the Java host recorded, one call per line.
    std::string Calls() {
        jmethodID calls = env->GetMethodID(hostClass, "calls", "()Ljava/lang/String;");
        auto text = static_cast<jstring>(env->CallObjectMethod(activity, calls));
        if (env->ExceptionCheck() || !text) return "(calls() failed)";
        // Real UTF-8, which GetStringUTFChars does not give outside the BMP.
        const jchar* chars = env->GetStringChars(text, nullptr);
        const icu::UnicodeString utf16(reinterpret_cast<const char16_t*>(chars), env->GetStringLength(text));
        env->ReleaseStringChars(text, chars);
        std::string out;
        return utf16.toUTF8String(out);
    }
    void CallStatic(const char* name, const char* signature, jstring argument = nullptr) {
        jmethodID id = env->GetStaticMethodID(hostClass, name, signature);
        ASSERT_NE(id, nullptr);
        if (argument) {
            env->CallStaticVoidMethod(hostClass, id, argument);
        } else {
            env->CallStaticVoidMethod(hostClass, id);
        }
        ASSERT_FALSE(env->ExceptionCheck());
    }
    void AwaitGrant() {
        env->CallVoidMethod(activity, env->GetMethodID(hostClass, "awaitGrant", "()V"));
        ASSERT_FALSE(env->ExceptionCheck());
    }

    JNIEnv* env = nullptr;
    jclass hostClass = nullptr;
    jobject activity = nullptr;
};

TEST_F(JniHostActivityTest, CallsTheHostsMethodsByNameWithOrWithoutText) {
    JniHostActivity host(Vm(), activity);
    host.CallMethod("ADShowNative", std::nullopt);
    host.CallMethod("ADShowAward", "fuhuo");
    // Outside the BMP: UTF-8 that is not the VM's modified UTF-8.
    host.CallMethod("ADShowAward", "金币 🎁");
    // A thread the VM has not seen is attached for the call.
    std::thread other([&host] { host.CallMethod("ADShowNative", std::nullopt); });
    other.join();
    EXPECT_EQ(Calls(), "ADShowNative\nADShowAward(fuhuo)\nADShowAward(金币 🎁)\nADShowNative");
}

TEST_F(JniHostActivityTest, JavaFailuresBecomeHostCallErrors) {
    JniHostActivity host(Vm(), activity);
    struct Case {
        const char* method;
        std::optional<std::string_view> argument;
        const char* said; // part of the error's text
        const char* why;
    };
    const Case cases[] = {
        {"ADShowPop", std::nullopt, "java.lang.IllegalStateException: no fill", "the method throws"},
        {"ADShowQuit", std::nullopt, "ADShowQuit()V", "the host has no such method"},
        {"ADShowNative", "coins", "ADShowNative(Ljava/lang/String;)V", "a text for a method that takes none"},
        {"ADShowTable", std::nullopt, "ADShowTable()V", "the method returns a value"},
        {"", std::nullopt, "not a method name", "no name"},
    };
    for (const Case& c : cases) {
        try {
            host.CallMethod(c.method, c.argument);
            ADD_FAILURE() << c.why << ": no error";
        } catch (const engine::HostCallError& e) {
            EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << c.why << ": " << e.what();
        }
        // The exception is cleared: the VM takes the next call (CheckJNI stops it otherwise).
        host.CallMethod("ADShowNative", std::nullopt);
    }
    EXPECT_EQ(Calls(), "ADShowNative\nADShowNative\nADShowNative\nADShowNative\nADShowNative");

    // Through the game's bridge the failure is dropped after the log line.
    const engine::ServiceScope<engine::HostActivity> installed(host);
    engine::LogCapture log;
    AdvertisingSystem::ADShowPop();
    EXPECT_EQ(log.Count("ADShowPop"), 1);
}

TEST_F(JniHostActivityTest, CallbacksFromAJavaThreadWaitForTheGameFrame) {
    // As a phone build takes it: the activity whose own class declares the callback native.
    const std::unique_ptr<JniHostActivity> attached = JniHostActivity::Attach(env, activity, "callGame");
    JniHostActivity& host = *attached;
    struct Received {
        JniHostActivity::Callback callback;
        std::thread::id thread;
    };
    std::vector<Received> received;
    host.handler = [&received](const JniHostActivity::Callback& c) {
        received.push_back({c, std::this_thread::get_id()});
    };

    // The Java host grants the reward from a thread of its own.
    host.CallMethod("ADShowAward", "coins");
    AwaitGrant();
    EXPECT_TRUE(received.empty()) << "delivered on the Java thread";
    EXPECT_EQ(host.pending(), 2u);

    // The frame loop lets them through on the game thread, in the order they came.
    engine::Time::Reset();
    engine::SceneManager scenes;
    engine::FrameLoop loop(scenes);
    scenes.Register(0, "test", {[](engine::Scene&) {}});
    scenes.LoadNow(0);
    const engine::ServiceScope<engine::HostActivity> installed(host);
    loop.Step(1.0f / 60.0f);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].callback.method, "CoinsCallBack");
    EXPECT_FALSE(received[0].callback.argument.has_value());
    EXPECT_EQ(received[1].callback.method, "Granted");
    EXPECT_EQ(received[1].callback.argument, std::optional<std::string>("coins 金币 🎁"));
    EXPECT_EQ(received[0].thread, std::this_thread::get_id());
    EXPECT_EQ(host.pending(), 0u);
    scenes.UnloadAll();
}

TEST_F(JniHostActivityTest, ACallbackAfterTheHostIsGoneIsDropped) {
    {
        JniHostActivity gone(Vm(), activity);
        gone.RegisterCallbacks(env, hostClass, "callGame");
    }
    // Nothing receives it, and nothing is touched (the sanitizer build sees a freed host).
    CallStatic("callGameFromThread", "(Ljava/lang/String;)V", env->NewStringUTF("Late"));

    EXPECT_THROW(JniHostActivity::Attach(env, activity, "noSuchNative"), engine::HostCallError);
    JniHostActivity next(Vm(), activity);
    EXPECT_EQ(next.pending(), 0u);
    next.RegisterCallbacks(env, hostClass, "callGame");
    CallStatic("callGameFromThread", "(Ljava/lang/String;)V", env->NewStringUTF("CoinsCallBack"));
    EXPECT_EQ(next.pending(), 1u);

    // A handler's failure is logged and the rest still runs.
    CallStatic("callGameFromThread", "(Ljava/lang/String;)V", env->NewStringUTF("Second"));
    std::vector<std::string> ran;
    next.handler = [&ran](const JniHostActivity::Callback& c) {
        ran.push_back(c.method);
        if (c.method == "CoinsCallBack") throw std::runtime_error("shop closed");
    };
    engine::LogCapture log;
    next.DeliverCallbacks();
    EXPECT_EQ(ran, (std::vector<std::string>{"CoinsCallBack", "Second"}));
    EXPECT_EQ(log.Count("host activity: CoinsCallBack failed: shop closed"), 1);
}

} // namespace

#endif

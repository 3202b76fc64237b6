// Every process-wide service installs through the same scope: nested scopes put back what they
// replaced, and the last one to end leaves the engine's default in place.

#include <gtest/gtest.h>

#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/ClockFixed.h"
#include "platform/DevHostActivity.h"
#include "platform/DeviceIdFixed.h"
#include "platform/HostActivity.h"
#include "platform/MemorySettingsStore.h"
#include "platform/RewardedVideo.h"
#include "platform/RewardedVideoStandIn.h"
#include "platform/ServiceScope.h"
#include "platform/SettingsStore.h"
#include "platform/WebGet.h"

namespace {

// The test compares addresses and never calls Get, so what this reply says does not affect the
// outcome.
class AnsweringWeb : public engine::WebGet {
public:
    engine::WebResponse Get(std::string_view, std::chrono::milliseconds) override { return {200, "ok", {}}; }
};

// One concrete service of each kind, and the service the game reaches now (null for no host).
template <class Service> struct Kind;
// The primary template has no body, so a service added to the Services list without a
// specialisation here fails to compile.
template <> struct Kind<engine::SettingsStore> {
    using Concrete = engine::MemorySettingsStore;
    // The returned object is built directly in the caller's variable, so a concrete service needs
    // neither a copy nor a move constructor.
    static Concrete Make() { return {}; }
    static engine::SettingsStore* Reached() { return &engine::SettingsStore::Current(); }
};
template <> struct Kind<engine::AudioBackend> {
    using Concrete = engine::RecordingAudioBackend;
    static Concrete Make() { return {}; }
    static engine::AudioBackend* Reached() { return &engine::AudioBackend::Current(); }
};
template <> struct Kind<engine::Clock> {
    using Concrete = engine::ClockFixed;
    // The result of At is dereferenced without a check, so the arguments must form a date and time
    // that it accepts.
    static Concrete Make() { return Concrete(*engine::ClockFixed::At(2026, 1, 1, 0, 0, 0)); }
    static engine::Clock* Reached() { return &engine::Clock::Current(); }
};
template <> struct Kind<engine::DeviceId> {
    using Concrete = engine::DeviceIdFixed;
    static Concrete Make() { return Concrete("scope-test"); }
    static engine::DeviceId* Reached() { return &engine::DeviceId::Current(); }
};
template <> struct Kind<engine::HostActivity> {
    using Concrete = engine::DevHostActivity;
    static Concrete Make() { return {}; }
    // Current() gives a pointer here where the other services give a reference; Reached returns
    // pointers throughout so that one test body fits both.
    static engine::HostActivity* Reached() { return engine::HostActivity::Current(); }
};
template <> struct Kind<engine::RewardedVideo> {
    using Concrete = engine::RewardedVideoStandIn;
    static Concrete Make() { return {}; }
    static engine::RewardedVideo* Reached() { return &engine::RewardedVideo::Current(); }
};
template <> struct Kind<engine::WebGet> {
    using Concrete = AnsweringWeb;
    static Concrete Make() { return {}; }
    static engine::WebGet* Reached() { return &engine::WebGet::Current(); }
};

template <class Service> class ServiceScopeTest : public ::testing::Test {};

using Services =
    ::testing::Types<engine::SettingsStore, engine::AudioBackend, engine::Clock, engine::DeviceId,
                     engine::HostActivity, engine::RewardedVideo, engine::WebGet>;
TYPED_TEST_SUITE(ServiceScopeTest, Services);

TYPED_TEST(ServiceScopeTest, NestedScopesPutBackWhatTheyReplaced) {
    using K = Kind<TypeParam>;
    // An installation left over from an earlier test would be mistaken for the default on the next
    // line, so the test stops here if there is one.
    ASSERT_EQ(TypeParam::Installed(), nullptr);
    TypeParam* const fallback = K::Reached();
    // Both services are declared before the scopes and so outlive them; no scope is left pointing
    // at a destroyed object.
    auto outer = K::Make();
    auto inner = K::Make();
    {
        engine::ServiceScope<TypeParam> a(outer);
        EXPECT_EQ(K::Reached(), &outer);
        EXPECT_EQ(TypeParam::Installed(), &outer);
        {
            engine::ServiceScope<TypeParam> b(inner);
            EXPECT_EQ(K::Reached(), &inner);
        }
        // A scope that merely cleared the slot when it ended would fail here: the outer service
        // must come back, not the default.
        EXPECT_EQ(K::Reached(), &outer);
    }
    // Installed() reports just what a scope put in place, so it is null again even where Reached()
    // still finds a default.
    EXPECT_EQ(TypeParam::Installed(), nullptr);
    EXPECT_EQ(K::Reached(), fallback);
}

} // namespace

// The host bridge: log lines, host method names and arguments, and a missing or failing host.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/AdvertisingSystem.h"
#include "platform/HostActivity.h"
#include "platform/Log.h"
#include "platform/ServiceScope.h"

namespace {

/// Records the calls it gets; throws for the methods named in `failing`.
class RecordingHost : public engine::HostActivity {
public:
    // The optional keeps a call without an argument distinct from one with an empty argument.
    struct Call {
        std::string method;
        std::optional<std::string> argument;
    };
    std::vector<Call> calls;
    std::vector<std::string> failing;
    void CallMethod(std::string_view name, std::optional<std::string_view> argument) override {
        // Copies the views into strings, since they need not outlive the call. Recording comes
        // before the throw, so a failing call is counted too.
        calls.push_back({std::string(name), argument ? std::optional<std::string>(std::string(*argument)) : std::nullopt});
        for (const auto& f : failing) {
            if (f == name) throw engine::HostCallError("no such method");
        }
    }
};

struct Row {
    void (*op)();
    const char* logLine; // nullptr: no line
    const char* method;
};

// Row::op takes no parameters, so this wrapper supplies the argument for ADShowAward.
void AwardCoins() { AdvertisingSystem::ADShowAward("coins"); }

// Log text and host method are separate columns because they can differ: ADShowCpVideoAd logs its
// own name but calls "ShowCpVideoAd", and ADShowAward adds its argument to the log line only.
const Row kRows[] = {
    {&AdvertisingSystem::ADShowNative, "ADShowNative", "ADShowNative"},
    {&AdvertisingSystem::ADShowTable, "ADShowTable", "ADShowTable"},
    {&AdvertisingSystem::ADShowPop, "ADShowPop", "ADShowPop"},
    {&AwardCoins, "ADShowAward:coins", "ADShowAward"},
    {&AdvertisingSystem::ADShowMoreExciting, "ADShowMoreExciting", "ADShowMoreExciting"},
    {&AdvertisingSystem::YinSiZhengCe, "YinSiZhengCe", "YinSiZhengCe"},
    {&AdvertisingSystem::ADShowSceneNative, "ADShowSceneNative", "ADShowSceneNative"},
    {&AdvertisingSystem::ADShowCpVideoAd, "ADShowCpVideoAd", "ShowCpVideoAd"},
    {&AdvertisingSystem::ADShowQuit, nullptr, "ADShowQuit"},
    {&AdvertisingSystem::ADShowMobileType, "ADShowMobileType", "ADShowMobileType"},
};

TEST(AdvertisingSystem, EachOperationLogsThenCallsItsHostMethod) {
    RecordingHost host;
    const engine::ServiceScope<engine::HostActivity> hostScope(host);
    for (const Row& r : kRows) {
        // A new capture for each row, so the check for exactly one line sees this operation alone.
        engine::LogCapture log;
        host.calls.clear();
        r.op();
        ASSERT_EQ(host.calls.size(), 1u) << r.method;
        EXPECT_EQ(host.calls[0].method, r.method);
        if (r.logLine) {
            ASSERT_EQ(log.lines().size(), 1u) << r.method;
            EXPECT_EQ(log.lines()[0].text, r.logLine);
            EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Info);
        } else {
            EXPECT_TRUE(log.lines().empty());
        }
    }
    // Emptied so that the indexes below are known: the award is call 0 and the native one call 1.
    host.calls.clear();
    AdvertisingSystem::ADShowAward("coins");
    ASSERT_TRUE(host.calls[0].argument.has_value());
    EXPECT_EQ(*host.calls[0].argument, "coins");
    AdvertisingSystem::ADShowNative();
    EXPECT_FALSE(host.calls[1].argument.has_value()); // no argument at all, not an empty one
}

TEST(AdvertisingSystem, WithoutAHostOrWithAFailingOneEveryCallLogsAndReturns) {
    // The first half depends on no host being installed, so a host left over from elsewhere stops
    // the test here.
    ASSERT_EQ(engine::HostActivity::Current(), nullptr);
    {
        engine::LogCapture log;
        for (const Row& r : kRows) r.op();
        // kRows has ten rows and one of them logs nothing.
        EXPECT_EQ(log.lines().size(), 9u); // every operation but ADShowQuit
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
    }
    RecordingHost host;
    // Two of the three calls below throw inside the host. The exception must not reach the caller,
    // and the third call must still get through.
    host.failing = {"ADShowPop", "ADShowAward"};
    const engine::ServiceScope<engine::HostActivity> hostScope(host);
    engine::LogCapture log;
    AdvertisingSystem::ADShowPop();
    AdvertisingSystem::ADShowAward("fuhuo");
    AdvertisingSystem::ADShowTable();
    // The two failing calls count as well, which shows that the host was really asked.
    EXPECT_EQ(host.calls.size(), 3u);
    EXPECT_EQ(log.Count("ADShowAward:fuhuo"), 1);
    EXPECT_EQ(log.lines().size(), 3u); // nothing beyond the operations' own lines
}

} // namespace

/*
 * Turns each operation into one call of a host method by name, with at most one text argument. The
 * operations all pass through CallHost, which looks up the current host activity afresh on each
 * call and keeps no state between calls. Since failures end there, button handlers and scene code
 * can call any operation without checking first.
 */
#include "host/AdvertisingSystem.h"

#include <exception>
#include <string>

#include "platform/HostActivity.h"
#include "platform/Log.h"

void AdvertisingSystem::CallHost(std::string_view method, std::optional<std::string_view> argument) {
    engine::HostActivity* host = engine::HostActivity::Current();
    if (!host) return; // no host activity: nothing to call
    // The catch blocks cover the whole call, so an exception raised by the host method cannot
    // unwind into the code that asked.
    try {
        host->CallMethod(method, argument);
    } catch (const std::exception&) {
        // Callers never learn whether an advert appeared.
    } catch (...) {
    }
}

void AdvertisingSystem::ADShowNative() {
    engine::Log::Info("ADShowNative");
    CallHost("ADShowNative");
}

void AdvertisingSystem::ADShowTable() {
    engine::Log::Info("ADShowTable");
    CallHost("ADShowTable");
}

void AdvertisingSystem::ADShowPop() {
    engine::Log::Info("ADShowPop");
    CallHost("ADShowPop");
}

// The only operation that hands the host an argument; the others leave it at nullopt.
void AdvertisingSystem::ADShowAward(std::string_view award) {
    engine::Log::Info("ADShowAward:" + std::string(award));
    CallHost("ADShowAward", award);
}

void AdvertisingSystem::ADShowMoreExciting() {
    engine::Log::Info("ADShowMoreExciting");
    CallHost("ADShowMoreExciting");
}

void AdvertisingSystem::YinSiZhengCe() {
    engine::Log::Info("YinSiZhengCe");
    CallHost("YinSiZhengCe");
}

void AdvertisingSystem::ADShowSceneNative() {
    engine::Log::Info("ADShowSceneNative");
    CallHost("ADShowSceneNative");
}

void AdvertisingSystem::ADShowCpVideoAd() {
    engine::Log::Info("ADShowCpVideoAd");
    CallHost("ShowCpVideoAd"); // the host's method has another name than the operation
}

void AdvertisingSystem::ADShowQuit() { CallHost("ADShowQuit"); } // writes no log line

void AdvertisingSystem::ADShowMobileType() {
    engine::Log::Info("ADShowMobileType");
    CallHost("ADShowMobileType");
}

#pragma once
// The game's only way to ask the host activity for adverts and pages. Every operation writes its
// log line first, then calls one host method by name; any failure (no host, no such method, an
// error in the host) is dropped, and the caller goes on as if the advert had been shown.

#include <optional>
#include <string_view>

class AdvertisingSystem {
public:
    static void ADShowNative();
    static void ADShowTable();
    static void ADShowPop();
    /// Asks for a reward advert; `award` is "fuhuo" (revive) or "coins".
    static void ADShowAward(std::string_view award);
    static void ADShowMoreExciting();
    static void YinSiZhengCe();
    static void ADShowSceneNative();
    static void ADShowCpVideoAd();
    static void ADShowQuit();
    static void ADShowMobileType();

private:
    static void CallHost(std::string_view method, std::optional<std::string_view> argument = std::nullopt);
};

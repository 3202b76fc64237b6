#pragma once
// The web GET over libcurl: http and https only, redirects followed only to https (or, from an
// http address, to http or https), at most a few of them, a capped answer size, and no signals
// (the time-out works off the main thread's alarms).

#include "platform/WebGet.h"

namespace engine {

class WebGetCurl : public WebGet {
public:
    /// Longest answer body kept; a longer answer fails the request.
    static constexpr std::size_t kMaxBody = 1 << 20;

    WebResponse Get(std::string_view url, std::chrono::milliseconds timeout) override;
};

} // namespace engine

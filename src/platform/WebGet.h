#pragma once
// A web GET: asks an http(s) address for its answer, with a short time-out. Behind an interface
// so that tests and offline runs can answer without the network. Calls block the calling thread
// for at most the time-out.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// What a GET brought back.
struct WebResponse {
    /// The HTTP status code; 0 when no answer arrived.
    long status = 0;
    /// The answer's body text.
    std::string body;
    /// Why the request failed; empty when an answer arrived (whatever its status).
    std::string error;

    /// An answer arrived with a 2xx status.
    bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

/// One query key and its value, unescaped.
using WebQuery = std::vector<std::pair<std::string, std::string>>;

class WebGet {
public:
    virtual ~WebGet() = default;

    /// GETs `url` (http or https only), giving up after `timeout`.
    virtual WebResponse Get(std::string_view url, std::chrono::milliseconds timeout) = 0;

    /// The service the game uses; a WebGetCurl owned by the engine when none was installed.
    static WebGet& Current();
    /// Installs the service (not owned; it must outlive its use); null restores libcurl.
    static void SetCurrent(WebGet* service);
    /// The service installed with SetCurrent, or null while libcurl is in use.
    static WebGet* Installed();

    /// The address `scheme://host/path?k1=v1&k2=v2`, every query value percent-escaped, built by
    /// libcurl's URL API; `host` may end in ":port". nullopt (and `error` set when given) for a scheme other
    /// than http or https, or a host or path libcurl refuses.
    static std::optional<std::string> BuildUrl(std::string_view scheme, std::string_view host,
                                               std::string_view path, const WebQuery& query,
                                               std::string* error = nullptr);
};

} // namespace engine

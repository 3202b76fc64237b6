/*
 * Holds the process-wide choice of GET service and assembles request addresses. Current() falls
 * back to a built-in WebGetCurl while nothing is installed, whereas Installed() shows that state
 * as null. BuildUrl is independent of the service: it checks scheme and host, then fills a libcurl
 * URL handle part by part and reads the finished address back, leaving at the first refusal with
 * the reason in `error`.
 */
#include "platform/WebGet.h"

#include <memory>

#include <curl/curl.h>

#include "platform/WebGetCurl.h"

namespace engine {

namespace {
// Read and written without a lock, so SetCurrent must not overlap a Current() call on another
// thread.
WebGet* g_service = nullptr;

struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct CurlFree {
    void operator()(char* p) const { curl_free(p); }
};
} // namespace

WebGet& WebGet::Current() {
    static WebGetCurl curl;
    return g_service ? *g_service : curl;
}

void WebGet::SetCurrent(WebGet* service) {
    g_service = service;
}

WebGet* WebGet::Installed() {
    return g_service;
}

std::optional<std::string> WebGet::BuildUrl(std::string_view scheme, std::string_view host,
                                            std::string_view path, const WebQuery& query,
                                            std::string* error) {
    auto fail = [&](std::string message) -> std::optional<std::string> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    if (scheme != "http" && scheme != "https")
        return fail("unsupported scheme '" + std::string(scheme) + "'");
    if (host.empty()) return fail("no host");
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url) return fail("out of memory");
    auto set = [&](CURLUPart part, std::string_view value, unsigned flags) {
        // The view may lack a terminating null, which curl_url_set needs; libcurl copies the text,
        // so the temporary may go afterwards.
        return curl_url_set(url.get(), part, std::string(value).c_str(), flags);
    };
    if (CURLUcode rc = set(CURLUPART_SCHEME, scheme, 0); rc != CURLUE_OK) return fail(curl_url_strerror(rc));
    // "name:port" or "[v6]:port": the port goes in its own part, so the host check sees the name.
    std::string_view name = host;
    std::string_view port;
    // "localhost:8080" splits into "localhost" and "8080", "[::1]:80" into "[::1]" and "80".
    // "[::1]" and a bare "::1" stay whole: their last colon neither follows a bracket nor is the
    // only one.
    if (std::size_t colon = host.rfind(':'); colon != std::string_view::npos) {
        bool bracketed = host.front() == '[' && colon > 0 && host[colon - 1] == ']';
        if (bracketed || host.find(':') == colon) {
            name = host.substr(0, colon);
            port = host.substr(colon + 1);
        }
    }
    if (CURLUcode rc = set(CURLUPART_HOST, name, 0); rc != CURLUE_OK) return fail(curl_url_strerror(rc));
    // A host ending in a bare colon, such as "name:", counts as having no port.
    if (!port.empty()) {
        if (CURLUcode rc = set(CURLUPART_PORT, port, 0); rc != CURLUE_OK) return fail(curl_url_strerror(rc));
    }
    std::string fullPath = path.empty() || path.front() != '/' ? "/" + std::string(path) : std::string(path);
    if (CURLUcode rc = set(CURLUPART_PATH, fullPath, CURLU_URLENCODE); rc != CURLUE_OK)
        return fail(curl_url_strerror(rc));
    for (const auto& [key, value] : query) {
        // With CURLU_URLENCODE the first '=' stays a separator and everything else of the pair
        // is escaped, so a value can never add keys or change the address.
        std::unique_ptr<char, CurlFree> k(
            curl_easy_escape(nullptr, key.c_str(), static_cast<int>(key.size())));
        if (!k) return fail("out of memory");
        std::string pair = std::string(k.get()) + "=" + value;
        // CURLU_APPENDQUERY inserts the "&" itself, so the pairs keep the order of `query`.
        if (CURLUcode rc = set(CURLUPART_QUERY, pair, CURLU_APPENDQUERY | CURLU_URLENCODE); rc != CURLUE_OK)
            return fail(curl_url_strerror(rc));
    }
    char* out = nullptr;
    if (CURLUcode rc = curl_url_get(url.get(), CURLUPART_URL, &out, 0); rc != CURLUE_OK)
        return fail(curl_url_strerror(rc));
    // libcurl allocated `out`, so it is copied first and then released with curl_free.
    std::string result(out);
    curl_free(out);
    return result;
}

} // namespace engine

/*
 * Performs one blocking GET per call on a fresh libcurl easy handle. Get sets the handle's limits
 * and points it at a Sink on its own stack; during curl_easy_perform, WriteBody fills that Sink
 * chunk by chunk. Afterwards Get turns the result into either an error text or a status with a
 * body. Calls share nothing but the one-time libcurl set-up.
 */
#include "platform/WebGetCurl.h"

#include <memory>
#include <mutex>

#include <curl/curl.h>

namespace engine {

namespace {

struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

struct Sink {
    std::string body;
    bool tooLong = false;
};

// Runs once per received chunk. The size is checked before appending, so the body never exceeds
// kMaxBody; exactly 1048576 bytes still pass.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    size_t n = size * count;
    if (sink->body.size() + n > WebGetCurl::kMaxBody) {
        sink->tooLong = true;
        return 0; // makes libcurl stop with CURLE_WRITE_ERROR
    }
    sink->body.append(data, n);
    return n;
}

} // namespace

WebResponse WebGetCurl::Get(std::string_view url, std::chrono::milliseconds timeout) {
    static std::once_flag init;
    // Concurrent first calls wait here until the global set-up is done.
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    WebResponse response;
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy) {
        response.error = "libcurl could not start a request";
        return response;
    }
    std::string address(url);
    bool https = address.rfind("https://", 0) == 0;
    Sink sink;
    char errorText[CURL_ERROR_SIZE] = {};
    // libcurl reads a time-out of 0 as no limit of its own, so zero and negative values become 1
    // ms.
    long ms = timeout.count() > 0 ? static_cast<long>(timeout.count()) : 1L;
    CURL* c = easy.get();
    curl_easy_setopt(c, CURLOPT_URL, address.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects may go on to https, and from a plain http address also to http; never to
    // another scheme and never from https down to http.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, ms);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, ms);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "blockrun/0.1");

    CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
        // The flag tells the size limit apart from other write errors; a partial body is dropped
        // either way.
        if (sink.tooLong)
            response.error = "answer longer than " + std::to_string(kMaxBody) + " bytes";
        else
            response.error = errorText[0] ? errorText : curl_easy_strerror(rc);
        return response;
    }
    // HTTP errors land here too: a 404 keeps its body and an empty `error`, and ok() is false
    // because of the status.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = std::move(sink.body);
    return response;
}

} // namespace engine

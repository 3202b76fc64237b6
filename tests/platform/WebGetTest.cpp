// The libcurl web GET against a tiny HTTP server on 127.0.0.1 that each test starts: an answer,
// a server that never answers (time-out), a closed port, a redirect to another scheme, and
// addresses whose query values would otherwise add keys.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/WebGet.h"
#include "platform/WebGetCurl.h"

namespace {

using namespace std::chrono_literals;

// Serves one connection on a loopback port and stops by itself after `lifetime` (or when the
// test ends). `reply` empty means: accept, read, and never answer.
class TinyServer {
public:
    // The socket is already listening when the constructor returns, so a client may connect before
    // the thread reaches `accept`: the system queues the connection. If binding or listening
    // fails, the port stays 0 and no thread is started.
    explicit TinyServer(std::string reply, std::chrono::milliseconds lifetime = 3000ms)
        : reply_(std::move(reply)) {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free one, so tests do not compete for a fixed number.
        // `getsockname` reads the choice back.
        addr.sin_port = 0;
        int one = 1;
        setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listen_, 4) != 0)
            return;
        socklen_t len = sizeof addr;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this, lifetime] { Serve(lifetime); });
    }
    // The thread uses the listening socket, so it is told to stop and joined before the socket is
    // closed.
    ~TinyServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        close(listen_);
    }
    int port() const { return port_; }
    std::string base() const { return "127.0.0.1:" + std::to_string(port_); }
    /// The request head the server read (valid once the client has its answer or gave up).
    std::string request() const {
        std::this_thread::sleep_for(20ms);
        return request_;
    }

private:
    // Waits for `fd` to become readable while neither stopped nor past `deadline`.
    bool WaitReadable(int fd, std::chrono::steady_clock::time_point deadline) {
        // Polls in slices of 20 ms, so a stop request is noticed soon even when nothing arrives.
        while (!stop_ && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 20) > 0) return true;
        }
        return false;
    }
    void Serve(std::chrono::milliseconds lifetime) {
        auto deadline = std::chrono::steady_clock::now() + lifetime;
        if (!WaitReadable(listen_, deadline)) return;
        int conn = accept(listen_, nullptr, nullptr);
        if (conn < 0) return;
        std::string head;
        char buf[1024];
        // TCP may deliver the head in several pieces, so reading goes on until the blank line that
        // ends it.
        while (head.find("\r\n\r\n") == std::string::npos && WaitReadable(conn, deadline)) {
            ssize_t n = recv(conn, buf, sizeof buf, 0);
            if (n <= 0) break;
            head.append(buf, static_cast<std::size_t>(n));
        }
        // Stored before the reply is sent, hence before the client can have its answer.
        request_ = head;
        if (!reply_.empty()) {
            // Without the flag, sending to a client that has already gone would raise SIGPIPE and
            // end the whole test program.
            send(conn, reply_.data(), reply_.size(), MSG_NOSIGNAL);
        } else {
            // The connection is held open on purpose: closing it would give the client a broken
            // answer instead of a time-out.
            while (!stop_ && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(10ms);
        }
        close(conn);
    }

    std::string reply_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::string request_;
    std::thread thread_;
};

// Every entry in `headers` must end with its own line break, because the next header is appended
// directly.
std::string Http(const std::string& status, const std::string& body, const std::string& headers = "") {
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + headers +
           "Connection: close\r\n\r\n" + body;
}

TEST(WebGetTest, AnswerArrivesWithStatusAndBody) {
    TinyServer server(Http("200 OK", R"({"time":"2026-12-22 09:30"})"));
    auto url = engine::WebGet::BuildUrl("http", server.base(), "timezoneJSON", {{"lat", "47.01"}});
    ASSERT_TRUE(url);
    engine::WebResponse r = engine::WebGetCurl().Get(*url, 2000ms);
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, R"({"time":"2026-12-22 09:30"})");
    // Searching backwards from position 0 can only match at the start, so this is a prefix check.
    EXPECT_EQ(server.request().rfind("GET /timezoneJSON?lat=47.01 HTTP/1.1\r\n", 0), 0u) << server.request();

    // A 404 is still a completed exchange: the status is filled in and `error` stays empty, yet
    // `ok` is false.
    TinyServer missing(Http("404 Not Found", "no"));
    engine::WebResponse notFound = engine::WebGetCurl().Get("http://" + missing.base() + "/x", 2000ms);
    EXPECT_TRUE(notFound.error.empty());
    EXPECT_EQ(notFound.status, 404);
    EXPECT_FALSE(notFound.ok());
}

TEST(WebGetTest, SilentServerTimesOutAndClosedPortIsRefused) {
    TinyServer silent("");
    auto start = std::chrono::steady_clock::now();
    // The client's limit of 300 ms is far below the server's 3000 ms, so only the client can give
    // up first. The 2500 ms bound below tells the two apart.
    engine::WebResponse r = engine::WebGetCurl().Get("http://" + silent.base() + "/", 300ms);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms); // gave up, did not wait for the server

    int closedPort;
    {
        // A lifetime of zero ends the thread without serving. Leaving the block closes the socket,
        // which leaves a port number that was valid a moment ago but has no listener.
        TinyServer gone(Http("200 OK", ""), 0ms);
        closedPort = gone.port();
    }
    engine::WebResponse refused =
        engine::WebGetCurl().Get("http://127.0.0.1:" + std::to_string(closedPort) + "/", 1000ms);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.error.empty());
}

TEST(WebGetTest, RedirectToAnotherSchemeIsNotFollowed) {
    // A client following this redirect would return the contents of a local file, which the check
    // for "root:" would reveal.
    TinyServer server(Http("302 Found", "", "Location: file:///etc/passwd\r\n"));
    engine::WebResponse r = engine::WebGetCurl().Get("http://" + server.base() + "/", 2000ms);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.body.find("root:"), std::string::npos);

    // The same scheme is refused when it is asked for directly, not just as a redirect target.
    engine::WebResponse file = engine::WebGetCurl().Get("file:///etc/passwd", 500ms);
    EXPECT_FALSE(file.ok());
    EXPECT_TRUE(file.body.empty());
}

TEST(WebGetTest, QueryValuesAreEscapedAndBadAddressesRefused) {
    TinyServer server(Http("200 OK", "{}"));
    auto url =
        engine::WebGet::BuildUrl("http", server.base(), "/timezoneJSON",
                                 {{"formatted", "true"}, {"username", "a&style=x#y z/?"}, {"style", "full"}});
    ASSERT_TRUE(url);
    EXPECT_TRUE(engine::WebGetCurl().Get(*url, 2000ms).ok());
    std::string line = server.request().substr(0, server.request().find("\r\n"));
    // Unescaped, the ampersand would start a second `style` key and the hash would cut off the
    // rest of the query. The path was given with a leading slash here and without one in the first
    // test, and both produce a single slash.
    EXPECT_EQ(line,
              "GET /timezoneJSON?formatted=true&username=a%26style%3dx%23y+z%2f%3f&style=full HTTP/1.1");

    std::string error;
    EXPECT_FALSE(engine::WebGet::BuildUrl("file", "localhost", "/etc/passwd", {}, &error));
    EXPECT_FALSE(error.empty());
    // None of these is a bare host: one is empty, the others carry a path, a space or a user part.
    // A host with a port is accepted, as the calls with `base` show.
    for (const char* host : {"", "evil.example/path", "a b", "host@other"}) {
        EXPECT_FALSE(engine::WebGet::BuildUrl("https", host, "/", {})) << host;
    }
}

} // namespace

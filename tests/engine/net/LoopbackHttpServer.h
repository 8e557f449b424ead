// A tiny HTTP/1.0 server on 127.0.0.1 for tests: binds port 0, answers each
// connection on its own thread from a handler, stops (and joins) in its destructor.
#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct HttpReply {
    int status = 200;
    std::string body;
    std::vector<std::string> headers;  // extra "Name: value" lines
    bool sendLength = true;            // false: the body runs until the connection closes
    bool hang = false;                 // never answer; hold the connection until the client leaves
    long claimedLength = -1;           // >= 0: the Content-Length sent, whatever the body's size
    size_t dripBytes = 0;              // > 0: the body goes out in pieces this size …
    int dripIntervalMs = 0;            // … with this pause before each
    bool endless = false;              // the body repeats until the client leaves
    std::function<void()> gate;        // runs before anything is sent (a test holds the answer in it)
};

class LoopbackHttpServer {
public:
    using Handler = std::function<HttpReply(const std::string& path)>;
    explicit LoopbackHttpServer(Handler h);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const;
    int requests() const { return requests_; }
    // The paths asked for, in arrival order.
    std::vector<std::string> paths() const;
    // How many times `path` was asked for.
    int count(const std::string& path) const;

    // A loopback port that nothing listens on (bound, then closed).
    static int closedPort();
    // Something accepts connections on this loopback port.
    static bool accepts(int port);

private:
    void acceptLoop();
    void serve(int fd);

    Handler handler_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread acceptThread_;
    std::mutex mu_;
    std::vector<std::thread> conns_;
    mutable std::mutex logMu_;
    std::vector<std::string> paths_;
};

}  // namespace testing_support

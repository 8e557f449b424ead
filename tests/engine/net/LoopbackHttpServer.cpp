#include "tests/engine/net/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

namespace testing_support {
namespace {

// Port 0 lets the kernel pick a free port, which portOf() reads back. The caller owns the returned
// descriptor; on failure it is closed before the throw.
int bindLoopback(bool listenToo) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || (listenToo && listen(fd, 16) != 0)) {
        close(fd);
        throw std::runtime_error("bind/listen failed");
    }
    return fd;
}

int portOf(int fd) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

// send() may take only part of the data, so the loop resumes from off. MSG_NOSIGNAL turns a write
// to a closed peer into an error return instead of a SIGPIPE, which would end the test process.
bool sendAll(int fd, const std::string& s) {
    size_t off = 0;
    while (off < s.size()) {
        ssize_t n = ::send(fd, s.data() + off, s.size() - off, MSG_NOSIGNAL);
        if (n <= 0) return false;  // the client went away (e.g. it hit its size cap)
        off += static_cast<size_t>(n);
    }
    return true;
}

const char* reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(Handler h) : handler_(std::move(h)) {
    listenFd_ = bindLoopback(true);
    port_ = portOf(listenFd_);
    acceptThread_ = std::thread(&LoopbackHttpServer::acceptLoop, this);
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // The accept thread is joined first, so conns_ can't grow while it is walked and nobody still
    // polls listenFd_ when it closes. A handler or gate that blocks also blocks these joins, so a
    // test must release it first.
    stop_ = true;
    acceptThread_.join();
    close(listenFd_);
    std::lock_guard<std::mutex> l(mu_);
    for (auto& t : conns_) t.join();
}

std::string LoopbackHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LoopbackHttpServer::paths() const {
    std::lock_guard<std::mutex> l(logMu_);
    return paths_;
}

int LoopbackHttpServer::count(const std::string& path) const {
    std::lock_guard<std::mutex> l(logMu_);
    int n = 0;
    for (const auto& p : paths_) n += p == path;
    return n;
}

int LoopbackHttpServer::closedPort() {
    int fd = bindLoopback(false);
    int p = portOf(fd);
    close(fd);
    return p;
}

bool LoopbackHttpServer::accepts(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    // The kernel completes the connection from the listen queue, so this succeeds before any
    // accept(). Probing a running LoopbackHttpServer leaves a "/" in its log, since serve() sees a
    // close without a request.
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

void LoopbackHttpServer::acceptLoop() {
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The timeout bounds how long a set stop_ goes unnoticed; a blocking accept could hold up
        // the destructor's join.
        if (poll(&p, 1, 20) <= 0) continue;
        int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard<std::mutex> l(mu_);
        conns_.emplace_back(&LoopbackHttpServer::serve, this, fd);
    }
}

void LoopbackHttpServer::serve(int fd) {
    std::string req;
    char buf[4096];
    while (req.find("\r\n\r\n") == std::string::npos && req.size() < 65536 && !stop_) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        req.append(buf, static_cast<size_t>(n));
    }
    std::string path = "/";
    // The path is the second word of the request line: "GET /a?b HTTP/1.1" gives "/a?b", query
    // included. With no space at all it stays "/".
    size_t sp = req.find(' ');
    if (sp != std::string::npos) {
        size_t sp2 = req.find(' ', sp + 1);
        path = req.substr(sp + 1, sp2 == std::string::npos ? std::string::npos : sp2 - sp - 1);
    }
    {
        // Logged and counted before the handler and gate run, so a test can see a request whose
        // answer is still held back.
        std::lock_guard<std::mutex> l(logMu_);
        paths_.push_back(path);
    }
    ++requests_;
    HttpReply r = handler_(path);
    if (r.gate) r.gate();
    if (r.hang) {
        // Hold the connection until the client gives up or the server stops.
        while (!stop_) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 20) > 0 && recv(fd, buf, sizeof buf, 0) <= 0) break;
        }
        close(fd);
        return;
    }
    std::string head = "HTTP/1.0 " + std::to_string(r.status) + " " + reason(r.status) + "\r\n";
    if (r.claimedLength >= 0)
        head += "Content-Length: " + std::to_string(r.claimedLength) + "\r\n";
    else if (r.sendLength && !r.endless)
        head += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
    for (auto& h : r.headers) head += h + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (r.dripBytes == 0 && !r.endless) {
        sendAll(fd, head + r.body);
    } else if (sendAll(fd, head) && !r.body.empty()) {
        // With body "abcde" and dripBytes 2 the pieces are "ab", "cd", "e"; an endless reply then
        // starts again at "a". An empty body never gets here, as an endless one would spin without
        // sending.
        size_t piece = r.dripBytes ? r.dripBytes : r.body.size();
        size_t off = 0;
        while (!stop_) {
            if (r.dripIntervalMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(r.dripIntervalMs));
            if (off >= r.body.size()) {
                if (!r.endless) break;
                off = 0;
            }
            if (!sendAll(fd, r.body.substr(off, piece))) break;
            off += piece;
        }
    }
    shutdown(fd, SHUT_WR);
    close(fd);
}

}  // namespace testing_support

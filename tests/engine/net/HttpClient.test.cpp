/*
 * Runs the process-wide HTTP client against loopback servers and checks what its callbacks
 * receive: bodies, status codes, error texts, limits, redirects, TLS refusals and shutdown.
 * Fixture tests share that one client but each gets its own server, which answers from a fixed
 * table of paths; limits are tightened before a test and reset after it. The usual path is send,
 * waitIdle, then dispatchResponses: transfers finish while the test thread waits, and callbacks
 * run only in the dispatch, which a director frame also performs. Tests that need other timing
 * hold an answer behind a gate, poll in a loop, or fork an openssl server.
 */
#include "engine/net/HttpClient.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "engine/scene/Director.h"
#include "tests/engine/net/LoopbackHttpServer.h"

using eng::net::HttpClient;
using eng::net::HttpLimits;
using eng::net::HttpRequest;
using eng::net::HttpResponse;
using testing_support::HttpReply;
using testing_support::LoopbackHttpServer;

namespace {

// Keeps no state, so the server's connection threads can run it at the same time. A path outside
// the table gets a 500, which makes a mistyped path show up as a failed request.
HttpReply route(const std::string& path) {
    HttpReply r;
    if (path == "/hello") {
        r.body = "hello world";
    } else if (path == "/missing") {
        r.status = 404;
        r.body = "no such page";
    } else if (path == "/slow") {
        r.hang = true;
    } else if (path == "/big") {
        // 65536 bytes is 64 times the fixture's cap of 1024. With no length sent, the client can
        // notice the overrun only by counting what arrives.
        r.body.assign(64 * 1024, 'x');
        r.sendLength = false;
    } else if (path == "/big-length") {
        // The same size with its Content-Length, so the overrun is already visible in the headers.
        r.body.assign(64 * 1024, 'x');
    } else if (path == "/to-file") {
        r.status = 302;
        r.headers.push_back("Location: file:///etc/hostname");
    } else if (path == "/loop") {
        r.status = 302;
        // Points at itself, so any finite redirect bound is reached.
        r.headers.push_back("Location: /loop");
    } else if (path == "/drip") {
        r.body.assign(400, 'd');
        // One byte per 100 ms is about 10 bytes a second; the whole body would take some 40
        // seconds.
        r.dripBytes = 1;
        r.dripIntervalMs = 100;
    } else if (path == "/endless") {
        // Ten bytes over and over: the 103rd round brings 1030 bytes and crosses the 1024 cap.
        r.body = "0123456789";
        r.endless = true;
    } else if (path == "/short") {
        // Ten bytes go out where 1000 were promised, so the connection ends 990 bytes early.
        r.body = "only ten b";
        r.claimedLength = 1000;
    } else if (path == "/to-hello") {
        r.status = 302;
        r.headers.push_back("Location: /hello");
    } else {
        r.status = 500;
    }
    return r;
}

class HttpClientTest : public ::testing::Test {
protected:
    // The 3 s total time-out lies below the 10 s that fetch waits, so a stuck transfer fails
    // inside the client before the test gives up on it.
    void SetUp() override {
        HttpLimits l;
        l.connectTimeoutMs = 2000;
        l.totalTimeoutMs = 3000;
        l.maxBodyBytes = 1024;
        l.maxRedirects = 3;
        client()->setLimits(l);
    }
    // The client outlives the fixture, so undelivered answers and tightened limits would otherwise
    // carry over into the next test.
    void TearDown() override {
        client()->dispatchResponses();
        client()->setLimits(HttpLimits());
    }
    static HttpClient* client() { return HttpClient::getInstance(); }

    // Sends one GET and returns its answer, checking it is delivered on this
    // thread and only inside dispatchResponses.
    HttpResponse fetch(const std::string& url, const std::string& tag = "t") {
        HttpResponse got;
        int calls = 0;
        // A default id matches no running thread, so the comparison below holds only if the
        // callback has set it.
        std::thread::id where;
        client()->send(HttpRequest{url, tag,
                                   [&](const HttpResponse& r) {
                                       got = r;
                                       ++calls;
                                       where = std::this_thread::get_id();
                                   },
                                   std::nullopt});
        // Idle means that the transfers are over, not that their answers are delivered: the answer
        // still counts as pending until the dispatch. The pending check also needs a queue that
        // was empty when fetch began. A test that raises the total time-out and uses fetch should
        // stay under these 10 s.
        EXPECT_TRUE(client()->waitIdle(10000));
        EXPECT_EQ(calls, 0) << "answered outside dispatchResponses";
        EXPECT_EQ(client()->pendingCount(), 1u);
        client()->dispatchResponses();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(where, std::this_thread::get_id());
        EXPECT_EQ(got.tag, tag);
        // The answer carries the address that was asked for, even when a redirect led elsewhere,
        // as with /to-hello.
        EXPECT_EQ(got.url, url);
        EXPECT_EQ(client()->pendingCount(), 0u);
        return got;
    }

    // Built anew for each test, so its request counters start at zero.
    LoopbackHttpServer server{route};
};

TEST_F(HttpClientTest, SuccessDeliversBodyAndTagOnTheMainThread) {
    HttpResponse r = fetch(server.url("/hello"), "config_1006");
    EXPECT_TRUE(r.succeed) << r.errorBuffer;
    EXPECT_EQ(r.responseCode, 200);
    EXPECT_EQ(r.data, "hello world");
    EXPECT_TRUE(r.errorBuffer.empty());

    // Redirects within the bound are followed.
    r = fetch(server.url("/to-hello"));
    EXPECT_TRUE(r.succeed) << r.errorBuffer;
    EXPECT_EQ(r.data, "hello world");
}

TEST_F(HttpClientTest, TheDirectorsFrameDeliversAnswers) {
    int calls = 0;
    client()->send(HttpRequest{server.url("/hello"), "frame",
                               [&](const HttpResponse& r) {
                                   EXPECT_TRUE(r.succeed);
                                   ++calls;
                               },
                               std::nullopt});
    ASSERT_TRUE(client()->waitIdle(10000));
    EXPECT_EQ(calls, 0);
    // The frame makes the delivery itself; this test does not call dispatchResponses.
    eng::Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(calls, 1);
}

TEST_F(HttpClientTest, EveryFailureReachesTheCallbackAsAFailure) {
    struct Case {
        const char* what;
        std::string url;
        // 0 when no HTTP answer came. A transfer that fails later keeps the last status received:
        // 200 for a body over the cap, 302 for a refused redirect.
        long code;           // expected responseCode
        // Searched as a substring. An empty one matches any text, so those cases only require that
        // some reason is given; "edirect" fits either capitalisation.
        const char* reason;  // expected in errorBuffer
    };
    const int closed = LoopbackHttpServer::closedPort();
    const Case cases[] = {
        {"not found", server.url("/missing"), 404, "404"},
        {"refused", "http://127.0.0.1:" + std::to_string(closed) + "/x", 0, ""},
        {"slow past the total time-out", server.url("/slow"), 0, "timed out"},
        {"body over the cap, no length", server.url("/big"), 200, "larger than 1024"},
        {"body over the cap, with length", server.url("/big-length"), 200, "larger than 1024"},
        {"file scheme", "file:///etc/hostname", 0, "http"},
        {"ftp scheme", "ftp://127.0.0.1:" + std::to_string(server.port()) + "/", 0, "http"},
        {"redirect to file", server.url("/to-file"), 302, ""},
        {"redirect loop", server.url("/loop"), 302, "edirect"},
        {"endless body", server.url("/endless"), 200, "larger than 1024"},
        {"shorter than its Content-Length", server.url("/short"), 200, ""},
        {"empty address", "", 0, "http"},
    };
    HttpLimits l = client()->getLimits();
    // Shortens the wait for /slow, the case that has to run into the time-out.
    l.totalTimeoutMs = 400;
    client()->setLimits(l);
    for (const Case& c : cases) {
        // fetch has checks of its own, and the trace puts the case's name on those failures too.
        SCOPED_TRACE(c.what);
        HttpResponse r = fetch(c.url);
        EXPECT_FALSE(r.succeed);
        EXPECT_EQ(r.responseCode, c.code);
        EXPECT_FALSE(r.errorBuffer.empty());
        EXPECT_NE(r.errorBuffer.find(c.reason), std::string::npos) << r.errorBuffer;
        // Bytes that did arrive are not handed over on failure, neither the cut-off body nor the
        // text of the 404 page.
        EXPECT_TRUE(r.data.empty());
    }
    // The refused redirect never fetched anything beyond the server.
    EXPECT_EQ(fetch(server.url("/hello")).data, "hello world");
}

// Limits in a request replace the client's for that transfer alone, and nullopt falls back to the
// shared ones. "hello world" has 11 bytes: over the tight cap of 5, under the shared 1024.
TEST_F(HttpClientTest, ARequestMayCarryItsOwnLimits) {
    HttpLimits tight = client()->getLimits();
    tight.maxBodyBytes = 5;
    HttpResponse own, shared;
    client()->send(HttpRequest{server.url("/hello"), "own", [&](const HttpResponse& r) { own = r; }, tight});
    client()->send(HttpRequest{server.url("/hello"), "shared", [&](const HttpResponse& r) { shared = r; },
                               std::nullopt});
    ASSERT_TRUE(client()->waitIdle(10000));
    client()->dispatchResponses();
    EXPECT_FALSE(own.succeed);
    EXPECT_NE(own.errorBuffer.find("larger than 5"), std::string::npos) << own.errorBuffer;
    EXPECT_TRUE(shared.succeed) << shared.errorBuffer;
}

// A server that sends one byte every 100 ms never reaches the total time-out
// quickly; the low-speed rule ends it.
TEST_F(HttpClientTest, ADripIsAbortedByTheLowSpeedRule) {
    HttpLimits l = client()->getLimits();
    // With a full minute allowed, the 40 s drip would run to its end, so only the low-speed rule
    // can stop it. The limits travel with the request and leave the client's own untouched.
    l.totalTimeoutMs = 60000;
    // The drip's 10 bytes a second is a tenth of this floor.
    l.lowSpeedBytesPerSec = 100;
    l.lowSpeedSeconds = 1;
    auto start = std::chrono::steady_clock::now();
    HttpResponse r;
    client()->send(HttpRequest{server.url("/drip"), "drip", [&](const HttpResponse& x) { r = x; }, l});
    ASSERT_TRUE(client()->waitIdle(20000));
    client()->dispatchResponses();
    EXPECT_FALSE(r.succeed);
    EXPECT_NE(r.errorBuffer.find("slow"), std::string::npos) << r.errorBuffer;
    // Far below the 40 s of a complete drip, so sitting it out cannot pass.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// One answer held back by the server does not hold up the others.
TEST_F(HttpClientTest, TransfersRunSideBySide) {
    // These three are declared before the server because its connection threads use them in the
    // gate. Locals are destroyed in reverse order, so the server joins its threads while they
    // still exist.
    std::mutex mu;
    std::condition_variable cv;
    bool open = false;
    LoopbackHttpServer gated([&](const std::string& path) {
        HttpReply r;
        r.body = path;
        if (path == "/held")
            r.gate = [&] {
                std::unique_lock<std::mutex> l(mu);
                cv.wait(l, [&] { return open; });
            };
        return r;
    });
    std::vector<std::string> order;
    // Runs in dispatchResponses on this thread, so the vector needs no lock. A failure is stored
    // as text and shows up in the comparison.
    auto keep = [&](const HttpResponse& r) {
        order.push_back(r.succeed ? r.data : "failed " + r.errorBuffer);
    };
    // Sent first, so a client that worked one request at a time would leave the quick ones stuck
    // behind it.
    client()->send(HttpRequest{gated.url("/held"), "held", keep, std::nullopt});
    for (int i = 0; i < 3; ++i) client()->send(HttpRequest{gated.url("/quick"), "quick", keep, std::nullopt});
    // Polls for at most about 5 s. waitIdle would not do here, since the held transfer keeps the
    // client busy.
    for (int i = 0; i < 500 && order.size() < 3; ++i) {
        client()->dispatchResponses();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // EXPECT rather than ASSERT: an early return would leave the gate shut while the server's
    // destructor joins the thread waiting in it.
    EXPECT_EQ(order, (std::vector<std::string>{"/quick", "/quick", "/quick"}));
    {
        std::lock_guard<std::mutex> l(mu);
        open = true;
    }
    cv.notify_all();
    ASSERT_TRUE(client()->waitIdle(10000));
    client()->dispatchResponses();
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[3], "/held");
}

// A proxy in the environment is for the outside world: loopback goes direct.
TEST_F(HttpClientTest, TheEnvironmentsProxyIsNotUsedForLoopback) {
    // Nothing listens there, so a request sent through this proxy would fail.
    const std::string dead = "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort());
    setenv("http_proxy", dead.c_str(), 1);
    setenv("no_proxy", "example.org", 1);
    // The user's own entries stay in front and the loopback names are appended. The list follows
    // the environment at each call, so it shrinks again after the unsetenv below.
    EXPECT_EQ(HttpClient::noProxyList(), "example.org,localhost,127.0.0.1,::1");
    HttpResponse r = fetch(server.url("/hello"));
    unsetenv("http_proxy");
    unsetenv("no_proxy");
    EXPECT_TRUE(r.succeed) << r.errorBuffer;
    EXPECT_EQ(HttpClient::noProxyList(), "localhost,127.0.0.1,::1");
}

// The starting address decides which schemes a redirect may use, and its own scheme is compared
// without regard to case. No transfer is made, so no fixture is needed.
TEST(HttpClientRedirects, NeverFromHttpsDownToHttp) {
    EXPECT_STREQ(HttpClient::redirectProtocolsFor("https://example.org/c"), "https");
    EXPECT_STREQ(HttpClient::redirectProtocolsFor("HTTPS://example.org/c"), "https");
    EXPECT_STREQ(HttpClient::redirectProtocolsFor("http://example.org/c"), "http,https");
}

// A TLS server with a self-signed certificate for 127.0.0.1 (openssl s_server):
// the name matches, so only the peer check can refuse it.
TEST_F(HttpClientTest, HttpsRefusesAnUntrustedCertificate) {
    if (system("command -v openssl >/dev/null 2>&1") != 0) GTEST_SKIP() << "no openssl tool";
    // mkdtemp writes the final name into this array, so it must be writable and is copied only
    // afterwards.
    char dir[] = "/tmp/pairlink-tls-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string d = dir;
    const std::string gen = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " +
                            d + "/key.pem -out " + d + "/cert.pem >/dev/null 2>&1";
    ASSERT_EQ(system(gen.c_str()), 0);

    const int port = LoopbackHttpServer::closedPort();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        const std::string cert = d + "/cert.pem", key = d + "/key.pem";
        const std::string at = "127.0.0.1:" + std::to_string(port);
        execlp("openssl", "openssl", "s_server", "-accept", at.c_str(), "-cert", cert.c_str(), "-key",
               key.c_str(), "-www", static_cast<char*>(nullptr));
        // Reached only if execlp fails. _exit keeps the forked copy from running the test
        // program's exit handlers or flushing its buffers.
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    bool listening = false;
    // Gives the child up to about 10 s to start listening.
    for (int i = 0; i < 500 && !listening; ++i) {
        listening = LoopbackHttpServer::accepts(port);
        if (!listening) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A condition instead of an assertion, so the child is still stopped and reaped and the
    // directory removed when the server did not come up.
    if (listening) {
        HttpResponse r = fetch("https://127.0.0.1:" + std::to_string(port) + "/");
        EXPECT_FALSE(r.succeed);
        EXPECT_NE(r.errorBuffer.find("certificate"), std::string::npos) << r.errorBuffer;
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    EXPECT_TRUE(listening) << "openssl s_server did not start";
    EXPECT_EQ(system(("rm -rf " + d).c_str()), 0);
}

// A redirect chain through a real TLS hop (openssl s_server -HTTP serves files
// that hold whole answers, with a certificate the client is told to trust):
// http -> https -> https is followed, http -> https -> http stops at the https hop
// and the plain address is never asked.
TEST_F(HttpClientTest, OnceAChainIsHttpsNoLaterHopLeavesIt) {
    if (system("command -v openssl >/dev/null 2>&1") != 0) GTEST_SKIP() << "no openssl tool";
    char dir[] = "/tmp/pairlink-tls-chain-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string d = dir;
    // This certificate has to pass the name check as well, so it lists the address as an IP entry.
    const std::string gen =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -keyout " +
        d + "/key.pem -out " + d + "/cert.pem >/dev/null 2>&1";
    ASSERT_EQ(system(gen.c_str()), 0);
    const int tls = LoopbackHttpServer::closedPort();
    const std::string tlsBase = "https://127.0.0.1:" + std::to_string(tls);
    // Writes a complete raw answer, header lines included; binary mode keeps each CRLF as given.
    auto put = [&](const std::string& name, const std::string& answer) {
        FILE* f = fopen((d + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fputs(answer.c_str(), f);
        fclose(f);
    };
    // The body has eight characters but the length says 7, so the client is expected to deliver
    // "over tl".
    put("ok", "HTTP/1.0 200 OK\r\nContent-Length: 7\r\n\r\nover tls");
    // Leads back to the fixture's plain server, whose counter tells whether this hop was
    // requested.
    put("down", "HTTP/1.0 302 Found\r\nLocation: " + server.url("/hello") + "\r\n\r\n");
    put("up", "HTTP/1.0 302 Found\r\nLocation: " + tlsBase + "/ok\r\n\r\n");
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        // s_server looks up the requested files, and here its certificate and key, relative to the
        // working directory.
        if (chdir(d.c_str()) != 0) _exit(127);
        const std::string at = "127.0.0.1:" + std::to_string(tls);
        execlp("openssl", "openssl", "s_server", "-accept", at.c_str(), "-cert", "cert.pem", "-key",
               "key.pem", "-HTTP", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    bool listening = false;
    for (int i = 0; i < 500 && !listening; ++i) {
        listening = LoopbackHttpServer::accepts(tls);
        if (!listening) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The self-signed certificate serves as its own authority, so the TLS hops pass the peer
    // check. The setting is static and would outlast this test if left in place.
    HttpClient::setTrustedCaFile(d + "/cert.pem");
    HttpLimits l = client()->getLimits();
    // Room for several TLS handshakes, yet still under fetch's 10 s wait.
    l.totalTimeoutMs = 8000;
    client()->setLimits(l);
    if (listening) {
        // The chains start on the plain server: /to-tls-ok and /to-tls-down redirect to the TLS hop.
        LoopbackHttpServer start([&](const std::string& path) {
            HttpReply r;
            r.status = 302;
            r.headers.push_back("Location: " + tlsBase + (path == "/to-tls-ok" ? "/up" : "/down"));
            return r;
        });
        HttpResponse up = fetch(start.url("/to-tls-ok"));
        EXPECT_TRUE(up.succeed) << up.errorBuffer;
        EXPECT_EQ(up.data, "over tl");
        // Compared with the count after the chain, so earlier requests for /hello do not matter.
        const int before = server.count("/hello");
        HttpResponse down = fetch(start.url("/to-tls-down"));
        EXPECT_FALSE(down.succeed);
        EXPECT_NE(down.errorBuffer.find("from https down to http"), std::string::npos) << down.errorBuffer;
        EXPECT_EQ(server.count("/hello"), before) << "the plain hop was asked";
    }
    HttpClient::setTrustedCaFile("");
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    EXPECT_TRUE(listening) << "openssl s_server did not start";
    EXPECT_EQ(system(("rm -rf " + d).c_str()), 0);
}

TEST_F(HttpClientTest, ShutdownAbortsATransferAndFailsWhatIsQueued) {
    HttpLimits l = client()->getLimits();
    l.totalTimeoutMs = 60000;
    client()->setLimits(l);
    std::vector<HttpResponse> got;
    auto keep = [&](const HttpResponse& r) { got.push_back(r); };
    // Every transfer slot hangs, and one more request waits behind them.
    for (size_t i = 0; i <= HttpClient::kMaxParallel; ++i)
        client()->send(HttpRequest{server.url("/slow"), "slow", keep, std::nullopt});
    // Shutdown must meet running transfers as well as a queued one, so wait until the server has
    // seen one request per slot.
    while (server.requests() < static_cast<int>(HttpClient::kMaxParallel))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    auto start = std::chrono::steady_clock::now();
    client()->shutdown();
    // A hang would take the full minute.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    client()->dispatchResponses();
    // One answer per request: none lost, none delivered twice.
    ASSERT_EQ(got.size(), HttpClient::kMaxParallel + 1);
    for (auto& r : got) {
        EXPECT_FALSE(r.succeed);
        EXPECT_NE(r.errorBuffer.find("cancelled"), std::string::npos) << r.errorBuffer;
    }

    // The client starts again on the next request.
    HttpLimits again;
    again.connectTimeoutMs = 2000;
    again.totalTimeoutMs = 3000;
    again.maxBodyBytes = 1024;
    again.maxRedirects = 3;
    // Replaces the one-minute time-out set above with the fixture's values before the client is
    // used again.
    client()->setLimits(again);
    EXPECT_TRUE(fetch(server.url("/hello")).succeed);
}

}  // namespace

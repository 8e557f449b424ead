// Promotion tests: a loopback server that plays the configuration and picture
// hosts, the game's addresses pointed at it, a host with the network up that
// records its calls, and helpers that build documents and pictures.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/Image.h"
#include "engine/base/Clock.h"
#include "engine/net/HttpClient.h"
#include "game/ads/HttpGetAdsData.h"
#include "game/host/GameSettings.h"
#include "tests/engine/net/LoopbackHttpServer.h"
#include "tests/game/app/GameFixture.h"

namespace promotest {

using testing_support::HttpReply;

// Network up, nothing ready; remembers the store links and analytics it was given.
class PromoHost : public gametest::CountingHost {
public:
    bool checkWifiAndGPRS() override { return ++calls["checkWifiAndGPRS"], network; }
    void openMarket(const std::string& link) override {
        ++calls["openMarket"];
        markets.push_back(link);
    }
    void trackEvent(const std::string& name, const std::string& value) override {
        ++calls["trackEvent"];
        events.push_back(name + " " + value);
    }
    bool network = true;
    std::vector<std::string> markets, events;
};

struct App {
    int id;
    std::string market, full, icon;
};

// [0, [version, r0..r4], [0, promo x5], [0, more x5], entries...]
inline std::string doc(int version, std::vector<int> ints, std::vector<int> promo, std::vector<int> more,
                       const std::vector<App>& apps) {
    auto row = [](int head, std::vector<int> v) {
        v.resize(5, 0);
        std::string s = "[" + std::to_string(head);
        for (int x : v) s += "," + std::to_string(x);
        return s + "]";
    };
    std::string s = "[0," + row(version, ints) + "," + row(0, promo) + "," + row(0, more);
    for (const App& a : apps)
        s += ",[" + std::to_string(a.id) + ",0,\"" + a.market + "\",\"" + a.full + "\",\"" + a.icon +
             "\",\"\"]";
    return s + "]";
}

inline std::string png(int w, int h, uint8_t shade) {
    eng::Image img;
    std::vector<uint8_t> px(size_t(w) * h * 4, shade);
    std::string out;
    if (img.initWithRGBA(w, h, px)) (void)img.encodePNG(&out);
    return out;
}

class PromoFixture : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        auto h = std::make_unique<PromoHost>();
        promoHost = h.get();
        setCurrentHost(std::move(h));
        saved = gameSettings();
        GameSettings s = saved;
        s.configUrl = server.url("/primary");
        s.configFallbackUrl = server.url("/git/acct/repo");
        setGameSettings(s);
        auto clock = std::make_unique<eng::ManualClock>(1700000000000);
        manual = clock.get();
        eng::Clock::set(std::move(clock));
    }
    void TearDown() override {
        settle();
        HttpGetAdsData::resetForTests();
        setGameSettings(saved);
        eng::Clock::set(std::make_unique<eng::SystemClock>());
        GameFixture::TearDown();
    }

    // Serves `body` at `path` (status 200) from now on; other paths answer 404.
    void serve(const std::string& path, HttpReply r) {
        std::lock_guard<std::mutex> l(mu);
        routes[path] = std::move(r);
    }
    void serve(const std::string& path, const std::string& body) {
        HttpReply r;
        r.body = body;
        serve(path, r);
    }
    void unserve(const std::string& path) {
        std::lock_guard<std::mutex> l(mu);
        routes.erase(path);
    }
    HttpReply route(const std::string& path) {
        std::lock_guard<std::mutex> l(mu);
        auto it = routes.find(path);
        if (it != routes.end()) return it->second;
        HttpReply r;
        r.status = 404;
        return r;
    }

    // Every request answered and delivered, including those sent by the answers.
    void settle() {
        auto* c = eng::net::HttpClient::getInstance();
        for (int i = 0; i < 50 && c->pendingCount() > 0; ++i) {
            EXPECT_TRUE(c->waitIdle(15000));
            frames(1);
        }
    }
    // A new process: the singleton is made again from the saved files.
    HttpGetAdsData* start() {
        HttpGetAdsData::resetForTests();
        HttpGetAdsData* d = HttpGetAdsData::getInstance();
        settle();
        return d;
    }
    std::string file(const std::string& name) const {
        std::ifstream in(dataDir + "/" + name, std::ios::binary);
        if (!in) return "<none>";
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool exists(const std::string& name) const { return file(name) != "<none>"; }
    // How many times `path` was asked for since the last call.
    int asked(const std::string& path) {
        int n = server.count(path);
        int prev = seen[path];
        seen[path] = n;
        return n - prev;
    }
    static std::string cfg() { return "/primary/config/config_1006.json"; }
    static std::string git() { return "/git/acct/repo/master/config/config_1006.json"; }

    // Three apps with pictures on the server.
    std::vector<App> threeApps() {
        std::vector<App> a;
        for (int id : {1001, 1002, 1003, 1004}) {
            std::string n = std::to_string(id);
            a.push_back({id, "market://details?id=app" + n, server.url("/full/" + n + ".png"),
                         server.url("/icon/" + n + ".png")});
            serve("/full/" + n + ".png", png(20, 40, static_cast<uint8_t>(id % 256)));
            serve("/icon/" + n + ".png", png(8, 8, static_cast<uint8_t>(id % 256)));
        }
        return a;
    }

    std::mutex mu;
    std::map<std::string, HttpReply> routes;
    std::map<std::string, int> seen;
    testing_support::LoopbackHttpServer server{[this](const std::string& p) { return route(p); }};
    PromoHost* promoHost = nullptr;
    eng::ManualClock* manual = nullptr;
    GameSettings saved;
};

}  // namespace promotest

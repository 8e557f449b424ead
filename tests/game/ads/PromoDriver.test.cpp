// Hostile promotion answers against the real executable under the driver: the
// game runs on, keeps its saved copy, and the exit screen falls back to the
// plain dialog where no picture is loaded.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/engine/assets/AssetFixture.h"
#include "tests/engine/net/LoopbackHttpServer.h"
#include "tests/game/ads/PromoFixture.h"
#include "tests/support/DriverProcess.h"

using promotest::App;
using promotest::doc;
using testing_support::HttpReply;
using testing_support::LoopbackHttpServer;

namespace {

std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return "<none>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first node of `cls` in a dumped tree, and whether it and its ancestors are visible.
const rapidjson::Value* findClass(const rapidjson::Value& n, const char* cls) {
    // Depth first, parent before children, and regardless of visibility. Asking HasMember() first
    // matters because operator[] on an absent key is an assertion failure in RapidJSON.
    if (n.HasMember("class") && std::string(n["class"].GetString()) == cls) return &n;
    if (n.HasMember("children"))
        for (const auto& c : n["children"].GetArray())
            if (const rapidjson::Value* f = findClass(c, cls)) return f;
    return nullptr;
}
// Visibility is tested before the name, so a hidden node hides everything below it, even a match
// that is itself marked visible. Ancestors above the starting node are not looked at.
bool shown(const rapidjson::Value& n, const char* name) {
    if (!n["visible"].GetBool()) return false;
    if (std::string(n["name"].GetString()) == name) return true;
    for (const auto& c : n["children"].GetArray())
        if (shown(c, name)) return true;
    return false;
}

// Runs the game as a separate process against a server inside the test. Tests fill the routes with
// serve(), call runToExitScreen(), then judge the dumped tree with exitShowsApp() and the files
// left in dir. The directory and the routes outlive a single run, so a second run in the same test
// starts from what the first one saved.
class PromoDriver : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/pairlink-promo-driver-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    HttpReply route(const std::string& path) {
        // The server's handler and the test both use the map, so each access takes the lock, and
        // the reply is returned by value so that none of it is read after the lock is released.
        std::lock_guard<std::mutex> l(mu);
        auto it = routes.find(path);
        if (it != routes.end()) return it->second;
        HttpReply r;
        r.status = 404;
        return r;
    }
    void serve(const std::string& path, HttpReply r) {
        std::lock_guard<std::mutex> l(mu);
        routes[path] = std::move(r);
    }
    void serve(const std::string& path, const std::string& body) {
        HttpReply r;
        r.body = body;
        serve(path, r);
    }
    std::vector<App> apps() {
        return {{1001, "market://details?id=a", server.url("/full/1001.png"), server.url("/icon/1001.png")},
                {1002, "market://details?id=b", server.url("/full/1002.png"), server.url("/icon/1002.png")}};
    }

    // Starts the game with its addresses on the server, lets it reach the main menu
    // and its downloads finish, presses back; the exit screen's tree node.
    rapidjson::Document runToExitScreen(bool network) {
        testsupport::DriverProcess p({"--driver", "-", "--data-dir", dir, "--seed", "3", "--now",
                                      "2024-05-01T12:00:00", "--config-url", server.url("/p"),
                                      "--config-fallback-url", server.url("/f")});
        EXPECT_TRUE(p.started());
        // Two rounds are needed because the picture addresses are known only once the
        // configuration has arrived: the frames after the first wait let the game take that answer
        // and send its picture requests, and the second wait covers those.
        for (const char* cmd : {"frames 200", "wait-http 20000", "frames 2", "wait-http 20000", "frames 2"}) {
            std::string r = p.ask(cmd);
            EXPECT_EQ(r.rfind("{\"ok\":true", 0), 0u) << cmd << " -> " << r;
        }
        // Switched on after the downloads and before the back key, so the setting is in place when
        // the exit screen opens.
        if (network) p.ask("host network on");
        EXPECT_EQ(p.ask("key back"), "{\"ok\":true}");
        p.ask("frames 30");
        rapidjson::Document tree;
        // Parse() copies the strings into the document, so the tree stays valid after the
        // temporary reply and the process are gone.
        tree.Parse(p.ask("dump tree").c_str());
        EXPECT_FALSE(tree.HasParseError());
        EXPECT_EQ(p.ask("quit"), "{\"ok\":true}");
        // An exit code of 0 is part of every run, so a game that crashes on a bad answer fails
        // here even if the tree looked right.
        EXPECT_EQ(p.finish(), 0);
        return tree;
    }
    // The exit screen is up; true when it shows an app.
    bool exitShowsApp(const rapidjson::Document& tree) {
        const rapidjson::Value* exit = tree.IsObject() ? findClass(tree["tree"], "LayerAdsCpiExit") : nullptr;
        if (!exit) {
            // Returning false alone would satisfy the tests that expect the plain dialog, so the
            // missing screen is recorded as a failure. ASSERT macros cannot be used in a function
            // that returns a value.
            ADD_FAILURE() << "no exit screen";
            return false;
        }
        bool app = shown(*exit, "Node_exit_ad"), plain = shown(*exit, "Node_exit");
        // Exactly one of the two nodes must be showing; both or neither is a failure.
        EXPECT_NE(app, plain);
        return app;
    }

    std::string dir;
    std::mutex mu;
    std::map<std::string, HttpReply> routes;
    // Declared last so that it is destroyed first, while the mutex and routes its handler uses
    // still exist.
    LoopbackHttpServer server{[this](const std::string& p) { return route(p); }};
};

// Both runs share the directory and the routes, and the second differs in leaving the network off.
// The saved configuration must match the served text byte for byte.
TEST_F(PromoDriver, AGoodDocumentShowsAnAppOnTheExitScreenOnlyOnline) {
    const std::string text = doc(5, {0, 100}, {1001, 1002}, {}, apps());
    serve("/p/config/config_1006.json", text);
    for (int id : {1001, 1002}) {
        serve("/full/" + std::to_string(id) + ".png", promotest::png(40, 60, 90));
        serve("/icon/" + std::to_string(id) + ".png", promotest::png(16, 16, 90));
    }
    EXPECT_TRUE(exitShowsApp(runToExitScreen(true)));
    EXPECT_EQ(slurp(dir + "/config_1006.json"), text);
    EXPECT_NE(slurp(dir + "/ad_full_1.png"), "<none>");
    // Offline: the plain dialog.
    EXPECT_FALSE(exitShowsApp(runToExitScreen(false)));
}

TEST_F(PromoDriver, HostileAnswersCostNothing) {
    const std::string saved = doc(5, {0, 100}, {1001, 1002}, {}, apps());
    std::string many = "[0,[9,1,1,1,1,1],[0,1,2,3,4,5],[0,1,2,3,4,5]";
    while (many.size() < (8u << 20)) many += ",[1,0,\"m\",\"f\",\"i\",\"r\"]";
    many += "]";
    struct Case {
        const char* what;
        HttpReply config;
    };
    auto body = [](std::string b) {
        HttpReply r;
        r.body = std::move(b);
        return r;
    };
    // The first byte is NUL, so the length has to be passed along: a string built from the pointer
    // alone would be empty. The 1 taken off is the literal's terminator.
    static const char kGarbage[] = "\x00\xff\xfe\x89PNG garbage \x01\x02";
    HttpReply endless = body("[0,[9,1,1,1,1,1],");
    endless.endless = true;
    const Case cases[] = {
        {"deep nesting", body(std::string(200000, '[') + std::string(200000, ']'))},
        {"8 MiB of entries", body(many)},
        {"wrong types", body("[0,[\"9\",1,1,1,1,1],[0,1,2,3,4,5],[0,1,2,3,4,5]]")},
        {"a non-array root", body("{\"config\":[0,[9,1,1,1,1,1]]}")},
        {"garbage bytes", body(std::string(kGarbage, sizeof kGarbage - 1))},
        {"an endless body", endless},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with nothing but the saved copy, so no file from the case before can
        // affect the result.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        { std::ofstream(dir + "/config_1006.json", std::ios::binary) << saved; }
        serve("/p/config/config_1006.json", c.config);
        // The fallback address gives the same bad answer, leaving the saved copy as the only good
        // document. Its pictures have no route and get a 404, hence the plain dialog.
        serve("/f/master/config/config_1006.json", c.config);
        EXPECT_FALSE(exitShowsApp(runToExitScreen(true)));
        EXPECT_EQ(slurp(dir + "/config_1006.json"), saved);
    }

    // A good document whose pictures are a decode bomb and a JPEG: no picture, plain exit screen.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    serve("/p/config/config_1006.json", doc(6, {0, 100}, {1001, 1002}, {}, apps()));
    // At four bytes a pixel, 4096 x 4096 would decode to 64 MiB. The other picture is just the
    // first 14 bytes of a JPEG, with the length given because it contains NULs. Neither may leave
    // a file behind.
    serve("/full/1001.png", asstest::bombPng(4096, 4096));
    serve("/full/1002.png", std::string("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00", 14));
    EXPECT_FALSE(exitShowsApp(runToExitScreen(true)));
    EXPECT_EQ(slurp(dir + "/ad_full_0.png"), "<none>");
    EXPECT_EQ(slurp(dir + "/ad_full_1.png"), "<none>");
}

}  // namespace

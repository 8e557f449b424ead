// Every phone shape through the real executable: the banner's band lies below
// every button a player needs (the board's tools, the menu's rows, each dialog's
// buttons), and a touch near each corner of a tool reaches that tool.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/DriverProcess.h"
#include "tests/support/DriverReply.h"

namespace {

struct Box {
    float l = 0, b = 0, r = 0, t = 0;
};

Box boxOf(const rapidjson::Value& v) {
    const auto& a = v["box"];
    return Box{a[0].GetFloat(), a[1].GetFloat(), a[2].GetFloat(), a[3].GetFloat()};
}

class BannerBandDriver : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/pairlink-band-driver-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        std::string rm = "rm -rf '" + dir + "'";
        EXPECT_EQ(system(rm.c_str()), 0);
    }
    rapidjson::Document ask(testsupport::DriverProcess& p, const std::string& cmd) {
        return testsupport::askOk(p, cmd);
    }
    // Every visible button of the running scene lies wholly above the band and
    // inside the visible area; a scroll list counts as one box (its entries scroll
    // under its clip). Returns how many buttons were looked at.
    int checkButtons(testsupport::DriverProcess& p, const std::string& where, bool bannerShown = true) {
        rapidjson::Document band = ask(p, "dump banner");
        if (!band["ok"].GetBool()) return 0;
        EXPECT_EQ(band["shown"].GetBool(), bannerShown) << where;
        const Box bb = boxOf(band);
        rapidjson::Document t = ask(p, "dump tree");
        if (!t["ok"].GetBool()) return 0;
        int n = 0;
        std::function<void(const rapidjson::Value&)> walk = [&](const rapidjson::Value& v) {
            if (!v["visible"].GetBool()) return;
            const std::string cls = v["class"].GetString();
            if ((cls == "Button" || cls == "ScrollView") && v.HasMember("box")) {
                const Box b = boxOf(v);
                EXPECT_GE(b.b, bb.t) << where << ": " << v["name"].GetString() << " reaches under the banner";
                EXPECT_GE(b.l, bb.l - 0.5f) << where << ": " << v["name"].GetString();
                EXPECT_LE(b.r, bb.r + 0.5f) << where << ": " << v["name"].GetString();
                ++n;
                if (cls == "ScrollView") return;
            }
            for (const auto& c : v["children"].GetArray()) walk(c);
        };
        walk(t["tree"]);
        return n;
    }
    // The box of the topmost node with that name (the last in draw order).
    bool find(testsupport::DriverProcess& p, const std::string& name, Box* out) {
        rapidjson::Document t = ask(p, "dump tree");
        bool found = false;
        std::function<void(const rapidjson::Value&)> walk = [&](const rapidjson::Value& v) {
            if (!v["visible"].GetBool()) return;
            if (name == v["name"].GetString() && v.HasMember("box")) {
                *out = boxOf(v);
                found = true;
            }
            for (const auto& c : v["children"].GetArray()) walk(c);
        };
        if (t["ok"].GetBool()) walk(t["tree"]);
        return found;
    }
    bool clicked(testsupport::DriverProcess& p) {
        rapidjson::Document ev = ask(p, "dump events");
        if (!ev["ok"].GetBool()) return false;
        for (const auto& e : ev["events"].GetArray())
            if (e.HasMember("file") && std::string(e["file"].GetString()) == "sound/click.mp3") return true;
        return false;
    }
    std::string dir;
};

TEST_P(BannerBandDriver, NothingAPlayerNeedsLiesUnderTheBanner) {
    const std::string screen = GetParam();
    testsupport::DriverProcess p({"--driver", "-", "--data-dir", dir, "--seed", "3", "--now",
                                  "2024-05-01T12:00:00", "--screen", screen});
    ASSERT_TRUE(p.started());
    ask(p, "frames 200");
    EXPECT_GE(checkButtons(p, screen + " menu"), 9);
    // The gift box opens by itself on a new day: both of its stages.
    ask(p, "frames 90");
    EXPECT_GE(checkButtons(p, screen + " gift"), 2);
    ask(p, "tap-node Button_1");
    ask(p, "frames 120");
    EXPECT_GE(checkButtons(p, screen + " gift opened"), 2);
    ask(p, "tap-node Button_2");
    ask(p, "frames 2");

    // Modes, settings, leaderboard, themes, the coin-video dialog, and the exit screen,
    // each closed by the back key.
    for (const char* open : {"Button_1", "Button_3", "Button_4", "Button_5", "Button_8"}) {
        ask(p, std::string("tap-node ") + open);
        ask(p, "frames 90");
        EXPECT_GE(checkButtons(p, screen + " menu " + open), 2);
        ask(p, "key back");
        ask(p, "frames 2");
    }
    ask(p, "key back");
    ask(p, "frames 60");
    EXPECT_GE(checkButtons(p, screen + " exit screen", false), 2);  // it hides the banner while up
    ask(p, "key back");
    ask(p, "frames 2");

    // The 60-second board (no tutorial, no saved game): its tools, each corner of each.
    ask(p, "tap-node Button_1");
    ask(p, "frames 90");
    Box list;
    ASSERT_TRUE(find(p, "ScrollView_m", &list));
    std::string drag = "drag";
    for (int i = 0; i <= 6; ++i)
        drag += " 360 " + std::to_string(list.b + 10 + (list.t - list.b - 20) * static_cast<float>(i) / 6);
    ask(p, drag);
    ask(p, "frames 30");
    ask(p, "tap-node ScrollView_m/Button_5");
    ask(p, "frames 60");
    rapidjson::Document board = ask(p, "dump board");
    ASSERT_TRUE(board.HasMember("mode") && board["mode"].GetInt() == 6);
    EXPECT_GE(checkButtons(p, screen + " board"), 8);
    ask(p, "dump events");
    for (const char* tool : {"Button_2", "Button_3", "Button_4", "Button_6"}) {
        Box b;
        ASSERT_TRUE(find(p, tool, &b)) << tool;
        const float in = 10;
        const float corners[4][2] = {
            {b.l + in, b.b + in}, {b.r - in, b.b + in}, {b.l + in, b.t - in}, {b.r - in, b.t - in}};
        for (const auto& c : corners) {
            const std::string at = std::to_string(c[0]) + " " + std::to_string(c[1]);
            ask(p, "down " + at);
            EXPECT_TRUE(clicked(p)) << screen << ": a touch at " << at << " missed " << tool;
            ask(p, "cancel " + at);
            ask(p, "frames 1");
        }
    }
    // Pause, the task, word-quest and coin-video dialogs, then the game-over dialog
    // once the minute has run out.
    for (const char* open : {"Button_0", "Button_5", "Button_7", "Button_1"}) {
        ask(p, std::string("tap-node ") + open);
        ask(p, "frames 90");
        EXPECT_GE(checkButtons(p, screen + " board " + open), 9);
        ask(p, "key back");
        ask(p, "frames 2");
    }
    ask(p, "tap 360 600");
    ask(p, "frames 3700");
    ask(p, "frames 300");
    board = ask(p, "dump board");
    ASSERT_TRUE(board.HasMember("isGameOver") && board["isGameOver"].GetBool());
    EXPECT_GE(checkButtons(p, screen + " game over"), 5);
    ask(p, "quit");
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, BannerBandDriver,
                         ::testing::Values("720x1280", "1080x1920", "1080x2160", "1080x2400", "1080x2520"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace

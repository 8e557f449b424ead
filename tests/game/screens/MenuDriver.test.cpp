// The main menu through the real executable under the automation driver: every
// button opens its screen, the coin video pays, a mode from the list opens its
// board, and the back key leads to one exit screen whose quit ends the process.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "game/data/uiData.h"
#include "game/data/uiRms.h"
#include "game/ui/uiTools.h"
#include "tests/support/DriverProcess.h"

namespace {

const char* const kPrivacy = "https://example.org/privacy";

class MenuDriver : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/pairlink-menu-driver-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        if (getenv("KEEP_DIR")) return;
        std::string rm = "rm -rf '" + dir + "'";
        EXPECT_EQ(system(rm.c_str()), 0);
    }
    std::vector<std::string> args() const {
        return {"--driver",      "-",     "--data-dir", dir, "--seed", "5", "--now", "2024-05-01T12:00:00",
                "--privacy-url", kPrivacy};
    }
    // One command and its parsed reply; a failed reply fails the test unless allowed.
    rapidjson::Document ask(testsupport::DriverProcess& p, const std::string& cmd, bool mustSucceed = true) {
        std::string reply = p.ask(cmd);
        rapidjson::Document d;
        d.Parse(reply.c_str());
        if (d.HasParseError() || !d.IsObject() || !d.HasMember("ok")) {
            ADD_FAILURE() << cmd << " -> " << reply;
            d.Parse("{\"ok\":false}");
        } else if (mustSucceed && !d["ok"].GetBool()) {
            ADD_FAILURE() << cmd << " -> " << reply;
        }
        return d;
    }
    // Nodes of the running scene that satisfy `pred`.
    int count(testsupport::DriverProcess& p, const std::function<bool(const rapidjson::Value&)>& pred) {
        rapidjson::Document t = ask(p, "dump tree");
        if (!t["ok"].GetBool()) return -1;
        int n = 0;
        std::function<void(const rapidjson::Value&)> walk = [&](const rapidjson::Value& v) {
            n += pred(v);
            if (v.HasMember("children"))
                for (const auto& c : v["children"].GetArray()) walk(c);
        };
        walk(t["tree"]);
        return n;
    }
    int classCount(testsupport::DriverProcess& p, const std::string& cls) {
        return count(p, [&](const rapidjson::Value& v) { return cls == v["class"].GetString(); });
    }
    std::string text(testsupport::DriverProcess& p, const std::string& name) {
        std::string out;
        count(p, [&](const rapidjson::Value& v) {
            if (name == v["name"].GetString() && v.HasMember("text")) out = v["text"].GetString();
            return false;
        });
        return out;
    }
    std::string dir;
};

TEST_F(MenuDriver, EveryButtonOpensItsScreenFromACraftedSave) {
    // A returning player: 500 coins, best tile 128, the gift already taken today.
    uiData::resetForTests();
    uiData::curCoin = 500;
    uiData::bestNumID = 7;
    uiData::modesBest[3] = 5;
    uiData::lastAllDays = uiTools::GetAbsDays(2024, 5, 1);
    std::string oldWritable = eng::FileUtils::getInstance().getWritablePath();
    eng::FileUtils::getInstance().setWritablePath(dir);
    ASSERT_TRUE(uiRms::writeRMS());
    eng::FileUtils::getInstance().setWritablePath(oldWritable);
    uiData::resetForTests();

    testsupport::DriverProcess p(args());
    ASSERT_TRUE(p.started());
    ask(p, "frames 200");
    ASSERT_EQ(classCount(p, "LayerMainUI"), 1);
    EXPECT_EQ(text(p, "AtlasLabel_Coin"), "500");
    ask(p, "dump events");

    struct {
        const char* button;
        const char* screen;
        const char* close;
    } cases[] = {
        {"Button_1", "LayerGMode", "root/Button_0"},
        {"Button_3", "LayerGSeting", "Button_0"},
        {"Button_4", "LayerTop", "Button_0"},
        {"Button_8", "LayerSms", "Button_Close"},
    };
    for (const auto& c : cases) {
        ask(p, std::string("tap-node ") + c.button);
        ask(p, "frames 70");
        EXPECT_EQ(classCount(p, c.screen), 1) << c.button;
        ask(p, std::string("tap-node ") + c.close);
        ask(p, "frames 2");
        EXPECT_EQ(classCount(p, c.screen), 0) << c.button << ": " << c.close << " did not close it";
        EXPECT_EQ(classCount(p, "LayerMainUI"), 1) << c.button;
    }
    // The modes list shows mode 3's best; 7 and 8 stay locked.
    ask(p, "tap-node Button_1");
    ask(p, "frames 70");
    rapidjson::Document r = ask(p, "tap-node ScrollView_m/Button_7", false);
    EXPECT_FALSE(r["ok"].GetBool());  // below the visible part of the list
    EXPECT_NE(std::string(r["error"].GetString()).find("drag the list first"), std::string::npos);
    ask(p, "drag 360 300 360 500 360 700 360 900 360 1100");
    ask(p, "frames 2");
    ask(p, "tap-node ScrollView_m/Button_7");
    ask(p, "frames 2");
    EXPECT_EQ(classCount(p, "LayerGMode"), 1);  // locked: nothing happened
    ask(p, "drag 360 1000 360 800 360 600 360 400 360 200");
    ask(p, "frames 2");
    ask(p, "tap-node ScrollView_m/Button_2");
    ask(p, "frames 2");
    r = ask(p, "dump board");
    EXPECT_EQ(r["mode"].GetInt(), 3);
}

TEST_F(MenuDriver, FreshStartCoinVideoThenBackAndQuit) {
    testsupport::DriverProcess p(args());
    ASSERT_TRUE(p.started());
    ask(p, "frames 200");
    EXPECT_EQ(text(p, "AtlasLabel_Coin"), "10");
    // A fresh start is a new day: the gift box opens by itself; take its 30 coins first.
    ask(p, "frames 40");
    EXPECT_EQ(classCount(p, "LayerGGift"), 1);
    ask(p, "tap-node Button_1");
    ask(p, "frames 120");
    ask(p, "tap-node Button_2");
    ask(p, "frames 2");
    EXPECT_EQ(classCount(p, "LayerGGift"), 0);
    ask(p, "host video ready");
    ask(p, "tap-node Button_6");
    ask(p, "host reward 0 1");
    ask(p, "frames 2");
    EXPECT_EQ(ask(p, "dump data")["uiData"]["curCoin"].GetInt(), 65);
    EXPECT_EQ(text(p, "AtlasLabel_Coin"), "65");

    // The privacy page opens through the host's open-URL call.
    ask(p, "tap-node Button_3");
    ask(p, "frames 70");
    ask(p, "dump events");
    ask(p, "tap-node Button_3");
    rapidjson::Document ev = ask(p, "dump events");
    bool opened = false;
    for (const auto& e : ev["events"].GetArray())
        opened |= e.HasMember("call") && std::string(e["call"].GetString()) == "openURL" &&
                  std::string(e["args"][0].GetString()) == kPrivacy;
    EXPECT_TRUE(opened);
    ask(p, "tap-node Button_0");
    ask(p, "frames 2");

    ask(p, "key back");
    ask(p, "frames 30");
    EXPECT_EQ(classCount(p, "LayerAdsCpiExit"), 1);
    ask(p, "key back");  // stay
    ask(p, "frames 2");
    EXPECT_EQ(classCount(p, "LayerAdsCpiExit"), 0);
    ask(p, "key back");
    ask(p, "frames 30");
    EXPECT_EQ(classCount(p, "LayerAdsCpiExit"), 1);
    rapidjson::Document q = ask(p, "tap-node Node_exit/Button_1");
    EXPECT_TRUE(q.HasMember("ended") && q["ended"].GetBool()) << "quit did not end the game";
    EXPECT_EQ(p.finish(), 0);

    // The background save kept the coins.
    testsupport::DriverProcess again(args());
    ask(again, "frames 200");
    EXPECT_EQ(ask(again, "dump data")["uiData"]["curCoin"].GetInt(), 65);
}

}  // namespace

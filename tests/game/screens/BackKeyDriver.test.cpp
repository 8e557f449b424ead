// The back key on every screen, through the real executable: on a dialog with a
// close, stay or resume button it does what that button does; on the board it
// pauses; on the menu it opens the exit screen, where it stays; screens with no
// way back (the gift, the tutorial, the game-over dialog) ignore it.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/DriverProcess.h"
#include "tests/support/DriverReply.h"

namespace {

class BackKeyDriver : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/pairlink-back-driver-XXXXXX";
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
    int classCount(testsupport::DriverProcess& p, const std::string& cls) {
        rapidjson::Document t = ask(p, "dump tree");
        if (!t["ok"].GetBool()) return -1;
        int n = 0;
        std::function<void(const rapidjson::Value&)> walk = [&](const rapidjson::Value& v) {
            n += cls == v["class"].GetString();
            for (const auto& c : v["children"].GetArray()) walk(c);
        };
        walk(t["tree"]);
        return n;
    }
    std::vector<std::string> args() const {
        return {"--driver", "-", "--data-dir", dir, "--seed", "4", "--now", "2024-05-01T12:00:00"};
    }

    // One row: the commands that reach a screen (from where the last row left the
    // game), the screen that must then be up, and after "key back" the screen that
    // must be gone (or "" when the key is ignored) and the one that must be there.
    struct Row {
        std::vector<std::string> reach;
        const char* top;
        const char* gone;
        const char* there;
    };
    void play(testsupport::DriverProcess& p, const std::vector<Row>& rows) {
        for (const Row& r : rows) {
            for (const std::string& c : r.reach) ask(p, c);
            ask(p, "frames 70");
            ASSERT_GE(classCount(p, r.top), 1) << r.top << " is not up";
            ask(p, "key back");
            ask(p, "frames 70");
            if (*r.gone) {
                EXPECT_EQ(classCount(p, r.gone), 0) << "back on " << r.top << " left " << r.gone;
            }
            EXPECT_GE(classCount(p, r.there), 1) << "back on " << r.top << ": no " << r.there;
        }
    }
    std::string dir;
};

TEST_F(BackKeyDriver, EveryScreenOfTheMenuAndTheBoard) {
    testsupport::DriverProcess p(args());
    ASSERT_TRUE(p.started());
    ask(p, "frames 200");
    const std::vector<Row> menu = {
        // The gift box opens by itself on a new day and has no way back.
        {{"frames 40"}, "LayerGGift", "", "LayerGGift"},
        {{"tap-node Button_1", "frames 120", "tap-node Button_2"}, "LayerMainUI", "", "LayerAdsCpiExit"},
        {{}, "LayerAdsCpiExit", "LayerAdsCpiExit", "LayerMainUI"},  // stay
        {{"tap-node Button_1"}, "LayerGMode", "LayerGMode", "LayerMainUI"},
        {{"tap-node Button_3"}, "LayerGSeting", "LayerGSeting", "LayerMainUI"},
        {{"tap-node Button_4"}, "LayerTop", "LayerTop", "LayerMainUI"},
        {{"tap-node Button_5"}, "LayerGThemeShop", "LayerGThemeShop", "LayerMainUI"},
        {{"tap-node Button_8"}, "LayerSms", "LayerSms", "LayerMainUI"},
        // The tutorial from the settings keeps the key.
        {{"tap-node Button_3", "frames 70", "tap-node Button_8"}, "LayerGTeach", "", "LayerGTeach"},
    };
    play(p, menu);
    EXPECT_EQ(classCount(p, "LayerAdsCpiExit"), 0);
    ask(p, "quit");
}

TEST_F(BackKeyDriver, TheBoardAndItsDialogs) {
    testsupport::DriverProcess p(args());
    ASSERT_TRUE(p.started());
    ask(p, "frames 200");
    ask(p, "frames 90");
    ask(p, "tap-node Button_1");  // the gift, claimed
    ask(p, "frames 120");
    ask(p, "tap-node Button_2");
    ask(p, "frames 2");
    ask(p, "tap-node Button_1");  // modes: the 3 x 3 field
    ask(p, "frames 70");
    ask(p, "tap-node ScrollView_m/Button_0");
    ask(p, "frames 60");
    ASSERT_EQ(classCount(p, "LayerPairlink"), 1);
    const std::vector<Row> board = {
        {{}, "LayerPairlink", "", "LayerGPause"},
        {{}, "LayerGPause", "LayerGPause", "LayerPairlink"},  // resume
        // Settings over the pause dialog: back closes the settings only.
        {{"key back", "frames 70", "tap-node Button_2"}, "LayerGSeting", "LayerGSeting", "LayerGPause"},
        {{}, "LayerGPause", "LayerGPause", "LayerPairlink"},
        {{"tap-node Button_5"}, "LayerGTask", "LayerGTask", "LayerPairlink"},
        {{"tap-node Button_7"}, "LayerGWordQuest", "LayerGWordQuest", "LayerPairlink"},
        {{"tap-node Button_1"}, "LayerSms", "LayerSms", "LayerPairlink"},
    };
    play(p, board);
    EXPECT_EQ(classCount(p, "LayerGPause"), 0);

    // Home through the pause dialog keeps the board; back on the resume prompt
    // continues it.
    rapidjson::Document before = ask(p, "dump board");
    ask(p, "key back");
    ask(p, "frames 70");
    ask(p, "tap-node Button_1");
    ask(p, "frames 200");
    ASSERT_EQ(classCount(p, "LayerMainUI"), 1);
    ask(p, "tap-node Button_1");
    ask(p, "frames 70");
    ask(p, "tap-node ScrollView_m/Button_0");
    ask(p, "frames 70");
    play(p, {{{}, "LayerGContinue", "LayerGContinue", "LayerPairlink"}});
    rapidjson::Document after = ask(p, "dump board");
    ASSERT_TRUE(before.HasMember("values") && after.HasMember("values"));
    EXPECT_TRUE(before["values"] == after["values"]) << "the saved board did not come back";
    ask(p, "quit");
}

TEST_F(BackKeyDriver, TheGameOverDialogKeepsTheKeyAndItsThemeShopCloses) {
    testsupport::DriverProcess p(args());
    ASSERT_TRUE(p.started());
    ask(p, "frames 290");
    ask(p, "tap-node Button_1");
    ask(p, "frames 120");
    ask(p, "tap-node Button_2");
    ask(p, "frames 2");
    ask(p, "tap-node Button_1");
    ask(p, "frames 70");
    ask(p, "drag 360 300 360 500 360 700 360 900 360 1100");
    ask(p, "frames 30");
    ask(p, "tap-node ScrollView_m/Button_5");  // 60 seconds
    ask(p, "frames 60");
    ask(p, "tap 360 600");
    ask(p, "frames 3700");
    ask(p, "frames 300");
    const std::vector<Row> over = {
        {{}, "LayerGFail", "", "LayerGFail"},
        {{"tap-node Button_1"}, "LayerGThemeShop", "LayerGThemeShop", "LayerGFail"},
    };
    play(p, over);
    ask(p, "quit");
}

}  // namespace

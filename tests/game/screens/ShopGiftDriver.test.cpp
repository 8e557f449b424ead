// The theme shop and the gift box through the real executable under the
// automation driver: a theme chosen on the menu shows on the next board, a video
// theme unlocks after its requests, and yesterday's gift opens by itself and
// marks today in the save file.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "game/data/uiData.h"
#include "game/data/uiRms.h"
#include "game/ui/uiTools.h"
#include "tests/support/DriverProcess.h"
#include "tests/support/DriverReply.h"

namespace {

class ShopGiftDriver : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/pairlink-shop-driver-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        std::string rm = "rm -rf '" + dir + "'";
        EXPECT_EQ(system(rm.c_str()), 0);
    }
    std::vector<std::string> args() const {
        return {"--driver", "-", "--data-dir", dir, "--seed", "3", "--now", "2024-05-01T12:00:00"};
    }
    // A save file in the data directory: first-run data with `edit` applied.
    void craftSave(const std::function<void()>& edit) {
        uiData::resetForTests();
        std::string old = eng::FileUtils::getInstance().getWritablePath();
        eng::FileUtils::getInstance().setWritablePath(dir);
        uiData::getInstance();
        edit();
        ASSERT_TRUE(uiRms::writeRMS());
        eng::FileUtils::getInstance().setWritablePath(old);
        uiData::resetForTests();
    }
    int32_t fileInt(size_t offset) const {
        std::ifstream f(dir + "/engine_ui_rms_db", std::ios::binary);
        std::string b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        if (b.size() < offset + 4) return INT32_MIN;
        uint32_t u = 0;
        for (int k = 3; k >= 0; --k) u = u << 8 | static_cast<unsigned char>(b[offset + k]);
        return static_cast<int32_t>(u);
    }
    rapidjson::Document ask(testsupport::DriverProcess& p, const std::string& cmd) {
        return testsupport::askOk(p, cmd);
    }
    // Every node of the running scene, depth first.
    void eachNode(testsupport::DriverProcess& p, const std::function<void(const rapidjson::Value&)>& fn) {
        rapidjson::Document t = ask(p, "dump tree");
        if (!t.HasMember("tree")) return;
        std::function<void(const rapidjson::Value&)> walk = [&](const rapidjson::Value& v) {
            fn(v);
            if (v.HasMember("children"))
                for (const auto& c : v["children"].GetArray()) walk(c);
        };
        walk(t["tree"]);
    }
    int classCount(testsupport::DriverProcess& p, const std::string& cls) {
        int n = 0;
        eachNode(p, [&](const rapidjson::Value& v) { n += cls == v["class"].GetString(); });
        return n;
    }
    int dataInt(testsupport::DriverProcess& p, const char* field, int index = -1) {
        rapidjson::Document d = ask(p, "dump data");
        if (!d.HasMember("uiData")) return INT32_MIN;
        const rapidjson::Value& v = d["uiData"][field];
        return index < 0 ? v.GetInt() : v[index].GetInt();
    }
    std::string dir;
    const int today = uiTools::GetAbsDays(2024, 5, 1);
};

TEST_F(ShopGiftDriver, YesterdaysGiftOpensByItselfAndTheClaimMarksTodayInTheFile) {
    craftSave([this] {
        uiData::curCoin = 100;
        uiData::lastAllDays = today - 1;
    });
    testsupport::DriverProcess p(args());
    ASSERT_TRUE(p.started());
    ask(p, "frames 200");
    EXPECT_EQ(classCount(p, "LayerGGift"), 0) << "opens 0.6 s after the menu, not at once";
    ask(p, "frames 40");
    ASSERT_EQ(classCount(p, "LayerGGift"), 1);
    ask(p, "tap-node Button_1");
    ask(p, "frames 120");
    ask(p, "tap-node Button_2");
    ask(p, "frames 2");
    EXPECT_EQ(classCount(p, "LayerGGift"), 0);
    EXPECT_EQ(dataInt(p, "curCoin"), 130);
    EXPECT_EQ(fileInt(45), today);  // uiData::lastAllDays
    EXPECT_EQ(fileInt(33), 130);    // uiData::curCoin
    ask(p, "quit");
    EXPECT_EQ(p.finish(), 0);

    // Same day again: the menu leaves the box shut.
    testsupport::DriverProcess again(args());
    ask(again, "frames 300");
    EXPECT_EQ(classCount(again, "LayerGGift"), 0);
}

TEST_F(ShopGiftDriver, AThemeFromTheMenuShowsOnTheNextBoardAndThemeSixUnlocksAfterFiveRequests) {
    craftSave([this] { uiData::lastAllDays = today; });  // no gift box in the way
    testsupport::DriverProcess p(args());
    ASSERT_TRUE(p.started());
    ask(p, "host video ready");
    ask(p, "frames 200");
    ask(p, "tap-node Button_5");
    ask(p, "frames 2");
    ASSERT_EQ(classCount(p, "LayerGThemeShop"), 1);
    // The locked entries sit low in the list: scroll it up first.
    ask(p, "drag 360 300 360 500 360 700 360 900 360 1100");
    ask(p, "frames 20");
    for (int k = 1; k <= 5; ++k) {
        ask(p, "tap-node Button_6");
        ask(p, "tap-node Button_6");  // dimmed during the cool-down: ignored
        EXPECT_EQ(dataInt(p, "themeVideoInfo", 6), 5 - k);
        EXPECT_EQ(fileInt(4430 + 4 * 6), 5 - k);  // saved at each request
        ask(p, "frames 300");
    }
    ask(p, "tap-node Button_6");
    EXPECT_EQ(dataInt(p, "curThemeID"), 6);
    ask(p, "tap 652 1134");  // the close button (the entries are named Button_0 … too)
    ask(p, "frames 2");
    EXPECT_EQ(classCount(p, "LayerGThemeShop"), 0);
    ask(p, "tap-node Button_0");
    ask(p, "frames 90");
    std::set<std::string> art;
    eachNode(p, [&](const rapidjson::Value& v) {
        if (std::string(v["name"].GetString()) == "Sprite_Num" && v.HasMember("file")) {
            std::string f = v["file"].GetString();
            art.insert(f.substr(0, f.find('/')));
        }
    });
    EXPECT_EQ(art, std::set<std::string>{"theme_6"});
}

}  // namespace

/*
 * Sends text lines to the driver and reads the JSON replies, covering the data dump and the
 * forwarding of host commands. The commands must be registered on the driver before a line is run,
 * and the host handler is a global that outlives the test that set it.
 */
#include "game/app/GameEntry.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "engine/driver/Driver.h"
#include "game/ads/ADsControl.h"
#include "game/data/uiData.h"
#include "tests/game/app/GameFixture.h"

namespace {

class GameEntryTest : public gametest::GameFixture {
protected:
    // The handler installed below captures a local vector by reference. Left in place, a later
    // host command would write to a vector that no longer exists.
    void TearDown() override {
        setGameHostCommandHandler(nullptr);
        GameFixture::TearDown();
    }
    // Parsing copies the strings into the document, so it can be returned after the reply text is
    // gone.
    rapidjson::Document run(const std::string& line) {
        rapidjson::Document d;
        std::string reply = driver.execute(line);
        d.Parse(reply.c_str());
        EXPECT_FALSE(d.HasParseError()) << reply;
        return d;
    }
    eng::Driver driver;
};

TEST_F(GameEntryTest, DumpDataShowsEveryStoreByCodeNameWithNestedArrays) {
    registerGameDriverCommands(driver);
    // The first creation reads the save file, so it comes before the values written below.
    uiData::getInstance();
    // Four different indices show up a dump that swaps two dimensions.
    uiData::mapSaveInfo[10][4][3][2] = 77;
    ADsControl::storeRewardResult(true, 2);

    auto r = run("dump data");
    ASSERT_TRUE(r["ok"].GetBool());
    const auto& d = r["uiData"];
    EXPECT_EQ(d["curCoin"].GetInt(), 10);
    EXPECT_EQ(d["curZuan"].GetInt(), 25);
    ASSERT_EQ(d["mapSaveInfo"].Size(), 11u);
    ASSERT_EQ(d["mapSaveInfo"][10].Size(), 5u);
    ASSERT_EQ(d["mapSaveInfo"][10][4].Size(), 5u);
    EXPECT_EQ(d["mapSaveInfo"][10][4][3][2].GetInt(), 77);
    EXPECT_EQ(d["undoMapSaveInfo_2"][0][0][0].Size(), 3u);
    EXPECT_EQ(d["maoDifLockInfo"][24].Size(), 3u);
    EXPECT_EQ(d["taskData"].Size(), 22u);
    EXPECT_EQ(d["taskData"][21][2].GetInt(), uiData::taskData[21][2]);
    ASSERT_EQ(d["WordsTask"].Size(), 25u);
    ASSERT_EQ(d["WordsTask"][0].Size(), 5u);
    // A single character is dumped as a string of length one, not as a number.
    EXPECT_EQ(d["WordsTask"][0][0].GetString(), std::string(1, uiData::WordsTask[0][0]));
    EXPECT_TRUE(d["wordCharAppear"][4].IsBool());
    EXPECT_TRUE(d["timeVideoDelayS"].IsInt());
    EXPECT_TRUE(r["uiDataTime"]["onLineSecond"].IsInt());
    EXPECT_EQ(r["ADsControl"]["curVideoRewardID"].GetInt(), 2);
    EXPECT_TRUE(r["ADsControl"]["RewardResult"].GetBool());
}

TEST_F(GameEntryTest, HostCommandsGoToTheInstalledHandler) {
    registerGameDriverCommands(driver);
    auto r = run("host video ready");
    EXPECT_FALSE(r["ok"].GetBool());

    std::vector<std::string> got;
    setGameHostCommandHandler([&](const std::vector<std::string>& args, eng::DriverReply& reply) {
        got = args;
        // The word host is not passed on: "video ready" gives two arguments, while "reward 3 1"
        // gives three and fails.
        if (args.size() != 2) reply.fail("bad");
    });
    r = run("host video ready");
    EXPECT_TRUE(r["ok"].GetBool());
    EXPECT_EQ(got, (std::vector<std::string>{"video", "ready"}));
    r = run("host reward 3 1");
    EXPECT_FALSE(r["ok"].GetBool());
}

}  // namespace

// Start-up through the real executable and its automation driver: every screen
// shape reaches the main menu on frame 180 with its design metrics, and a first
// run shows the first-run data without writing a save.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Writes the commands to a file, runs the executable on it and returns its standard output, one
// string per finished line. A last line without a newline is dropped, and a failed popen gives an
// empty list, which the callers' line counts catch. The exit status is not looked at.
std::vector<std::string> runDriver(const std::string& dir, const std::string& screen,
                                   const std::string& commands) {
    // The temporary stream closes at the end of this statement, so the commands are on disk before
    // the child process opens them.
    std::ofstream(dir + "/commands.txt") << commands;
    std::string cmd = std::string(PAIRLINK_BIN) + " --driver " + dir + "/commands.txt --screen " + screen +
                      " --now 2024-01-01T10:00:00 --data-dir " + dir + "/data 2>" + dir + "/stderr.log";
    std::vector<std::string> lines;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return lines;
    std::string line;
    // The character is kept in an int so that EOF stays distinct from a 0xFF byte.
    for (int c; (c = fgetc(p)) != EOF;) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    pclose(p);
    return lines;
}

// Gives an empty string for a tree without children, so the caller's comparison fails with a
// readable message instead of indexing past the end.
std::string firstChildClass(const rapidjson::Value& reply) {
    const auto& kids = reply["tree"]["children"];
    return kids.Size() ? kids[0]["class"].GetString() : "";
}

TEST(StartupThroughDriver, EveryScreenReachesTheMainMenuOnFrame180) {
    struct {
        const char* screen;
        bool needUp;
        // The expected offsets match the height scaled to a width of 720, less 1280: 2160 * 720 /
        // 1080 - 1280 = 160, and 2400 gives 1600 - 1280 = 320.
        int offY;
    } cases[] = {
        {"1080x1920", false, 0}, {"1080x2160", true, 160}, {"1080x2400", true, 320}, {"720x1280", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        // mkdtemp writes the chosen name into this array, so it must be writable and start afresh
        // for each screen.
        char tmpl[] = "/tmp/pairlink-startup-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        std::string dir = tmpl;
        auto lines = runDriver(dir, c.screen,
                               "frames 179\ndump data\ndump tree\nframes 1\ndump data\nframes 1\ndump tree\n"
                               "frames 60\ndump tree\nquit\n");
        // Ten commands give ten replies in order, so r[1] and r[4] are the data dumps and r[2],
        // r[6] and r[8] the tree dumps.
        ASSERT_EQ(lines.size(), 10u) << "stderr in " << dir;
        std::vector<rapidjson::Document> r(lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            r[i].Parse(lines[i].c_str());
            ASSERT_FALSE(r[i].HasParseError()) << lines[i];
            ASSERT_TRUE(r[i]["ok"].GetBool()) << lines[i];
        }
        EXPECT_EQ(r[0]["frame"].GetInt(), 179);
        // Frame 179: still the splash, and the player data store not made yet.
        EXPECT_EQ(r[1]["uiData"]["curCoin"].GetInt(), 0);
        EXPECT_EQ(r[1]["uiDataTime"]["firstLoginAllDays"].GetInt(), 0);
        EXPECT_EQ(firstChildClass(r[2]), "LayerLogo");

        // Frame 180: the store exists with first-run values; the menu runs from the next frame.
        const auto& d = r[4]["uiData"];
        EXPECT_EQ(d["curCoin"].GetInt(), 10);
        EXPECT_EQ(d["curThemeID"].GetInt(), 3);
        EXPECT_EQ(d["themeVideoInfo"][6].GetInt(), 5);
        EXPECT_EQ(d["themeVideoInfo"][7].GetInt(), 7);
        EXPECT_EQ(d["themeVideoInfo"][8].GetInt(), 10);
        EXPECT_EQ(d["mapSaveInfo"].Size(), 11u);
        EXPECT_EQ(d["mapSaveInfo"][10][4][4].Size(), 3u);
        EXPECT_FALSE(d["IsSaveMapInfo"][0].GetBool());
        EXPECT_EQ(d["mobile_NeedUpUI"].GetBool(), c.needUp);
        EXPECT_EQ(d["mobileOffY"].GetInt(), c.offY);
        int w = 0, h = 0;
        ASSERT_EQ(sscanf(c.screen, "%dx%d", &w, &h), 2);
        EXPECT_EQ(d["mobile_Screen_Width"].GetInt(), w);
        EXPECT_EQ(d["mobile_Screen_Height"].GetInt(), h);
        // The number equals the days in the 2023 Gregorian years before that date: 2023 * 365 +
        // 490 leap days. It depends on the --now argument.
        EXPECT_EQ(r[4]["uiDataTime"]["firstLoginAllDays"].GetInt(), 738885);  // 1 January 2024
        EXPECT_EQ(r[4]["uiDataTime"]["installDays"].GetInt(), 0);
        EXPECT_EQ(r[4]["ADsControl"]["curVideoRewardID"].GetInt(), -1);
        EXPECT_FALSE(r[4]["ADsControl"]["RewardResult"].GetBool());
        EXPECT_EQ(firstChildClass(r[6]), "LayerMainUI");
        EXPECT_EQ(firstChildClass(r[8]), "LayerMainUI");

        // Nothing saved it, so there is no save file.
        EXPECT_FALSE(std::filesystem::exists(dir + "/data/engine_ui_rms_db"));
        // A failed ASSERT returns before this, which leaves the directory and its stderr.log for
        // inspection.
        std::filesystem::remove_all(dir);
    }
}

TEST(StartupThroughDriver, BackgroundAfterTheSplashWritesTheSave) {
    char tmpl[] = "/tmp/pairlink-startup-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string dir = tmpl;
    // The 181 frames go past frame 180, where the test above first sees the store filled, so the
    // second background has data to save.
    auto lines = runDriver(dir, "720x1280", "background\nforeground\nframes 181\nbackground\nquit\n");
    ASSERT_EQ(lines.size(), 5u);
    for (const auto& l : lines) EXPECT_NE(l.find("\"ok\":true"), std::string::npos) << l;
    ASSERT_TRUE(std::filesystem::exists(dir + "/data/engine_ui_rms_db"));
    EXPECT_EQ(std::filesystem::file_size(dir + "/data/engine_ui_rms_db"), 11691u);
    std::filesystem::remove_all(dir);
}

}  // namespace

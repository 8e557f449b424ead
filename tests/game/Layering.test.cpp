// The folders of game/ are layers: each includes only what lies below it, and
// only the routes module of the application shell knows both board and screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// For each folder, the folders it may include besides itself.
const std::map<std::string, std::set<std::string>> kMayInclude = {
    {"app", {"board", "screens", "ads", "ui", "data", "audio", "host"}},
    // The balancing bot plays the board from outside; nothing in the game includes it.
    {"bot", {"board", "ui", "data"}},
    {"board", {"ads", "ui", "data", "audio", "host"}},
    {"screens", {"ads", "ui", "data", "audio", "host"}},
    {"ads", {"ui", "data", "audio", "host"}},
    {"ui", {"data", "audio", "host"}},
    // The bottom floor: the player data, the sound helper and the host front
    // (JniMethods, QZAdSDK, the host service, the start settings).
    {"data", {"audio"}},
    {"audio", {}},
    {"host", {}},
};

TEST(Layering, GameFoldersIncludeOnlyWhatLiesBelowThem) {
    const fs::path game = fs::path(PAIRLINK_SOURCE_DIR) / "game";
    const std::regex include(R"re(#include "game/([a-z]+)/([A-Za-z0-9_]+)\.h")re");
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(game)) {
        if (!entry.is_regular_file()) continue;
        const fs::path rel = fs::relative(entry.path(), game);
        const std::string folder = rel.begin()->string();
        auto allowed = kMayInclude.find(folder);
        ASSERT_NE(allowed, kMayInclude.end()) << "game/" << folder << " is not in the layer table";
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        bool board = false, screens = false;
        while (std::getline(in, line)) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const std::string to = m[1];
            board |= to == "board";
            screens |= to == "screens";
            if (to == folder) continue;
            EXPECT_TRUE(allowed->second.count(to))
                << "game/" << rel.string() << " includes game/" << to << "/" << m[2] << ".h";
        }
        if (board && screens)
            EXPECT_EQ(rel.string(), "app/Routes.cpp")
                << "only the routes module includes both board and screens";
    }
    EXPECT_GT(files, 50);
}

// The board's rules stand below every layer of the game: they include the
// standard library and each other, no engine, no platform, no other game folder.
TEST(Layering, BoardModelIncludesNothingButItselfAndTheStandardLibrary) {
    const fs::path model = fs::path(PAIRLINK_SOURCE_DIR) / "game" / "board" / "model";
    const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
    const std::regex angled(R"re(^\s*#\s*include\s*<([^>]+)>)re");
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(model)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            // Standard headers have neither a folder nor an extension (<vector>, <cstring>).
            if (std::regex_search(line, m, angled))
                EXPECT_EQ(m[1].str().find_first_of("./"), std::string::npos)
                    << entry.path().filename().string() << " includes <" << m[1] << ">";
            if (!std::regex_search(line, m, quoted)) continue;
            EXPECT_EQ(m[1].str().rfind("game/board/model/", 0), 0u)
                << entry.path().filename().string() << " includes \"" << m[1] << "\"";
        }
    }
    EXPECT_GE(files, 2);
}

}  // namespace

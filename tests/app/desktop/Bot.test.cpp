// `pairlink --bot` as a player runs it: the real executable, its table on stdout.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/RunProcess.h"

namespace {

namespace fs = std::filesystem;

using BotRun = testsupport::ProcessRun;

// A progress line with at least one game done: " N/TOTAL games", N > 0.
bool someGameDone(const std::string& err, const std::string& total) {
    // The slash before the total anchors the search, and restarting at `at + 1` moves past a
    // "0/TOTAL" line to later ones in the same captured text.
    for (size_t at = err.find("/" + total + " games"); at != std::string::npos;
         at = err.find("/" + total + " games", at + 1)) {
        // Walks back from the slash over the digits of N: in "12/100000 games" it stops on the
        // '1', so the substring below is "12".
        size_t b = at;
        while (b > 0 && isdigit(static_cast<unsigned char>(err[b - 1]))) --b;
        // With no digit before the slash `b` equals `at`, and this test keeps std::stol from
        // throwing on an empty string.
        if (b < at && std::stol(err.substr(b, at - b)) > 0) return true;
    }
    return false;
}

// Runs the executable; with `interruptAt` (the run's total of games) it gets
// SIGINT once its progress shows a finished game.
BotRun runBot(const std::vector<std::string>& args, const std::string& interruptAt = "") {
    if (interruptAt.empty()) return testsupport::runProcess(args);
    return testsupport::runProcess(args,
                                   [&](const std::string& err) { return someGameDone(err, interruptAt); });
}

// mkdtemp fills in the X's in the local array, and the return copies that into a string. An empty
// result means failure, so callers assert on it before building paths.
std::string tempDir() {
    char tmpl[] = "/tmp/pairlink-bottest-XXXXXX";
    return mkdtemp(tmpl) ? tmpl : "";
}

// Finds the first line that begins with `name` (`rfind` at position 0 is a prefix test) and
// returns it whole, label included. No match gives "", which callers must tell apart from a real
// row.
std::string row(const std::string& table, const std::string& name) {
    std::istringstream in(table);
    for (std::string l; std::getline(in, l);)
        if (l.rfind(name, 0) == 0) return l;
    return "";
}

TEST(Bot, TheSameSeedGivesTheSameTableAndAnotherSeedAnother) {
    const std::vector<std::string> base = {"--bot", "6", "--mode", "3", "--policy", "random"};
    // Copies the shared flags and adds a seed, so the three runs differ in nothing else.
    auto with = [&](const char* seed) {
        std::vector<std::string> a = base;
        a.insert(a.end(), {"--seed", seed});
        return a;
    };
    BotRun a = runBot(with("11")), b = runBot(with("11")), c = runBot(with("12"));
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out, c.out);
    // The six games asked for must all be counted. The leading space keeps a number that merely
    // ends in 6, such as 16, from matching.
    EXPECT_NE(row(a.out, "games played").find(" 6"), std::string::npos) << a.out;
    // A 30-move mode: no game makes more (a board without a move ends one sooner).
    double moves = std::stod(row(a.out, "moves per game").substr(std::string("moves per game").size()));
    EXPECT_LE(moves, 30.0) << a.out;
    EXPECT_GE(moves, 15.0) << a.out;
    // Speed changes from run to run, so it is looked for on stderr, apart from the stdout tables
    // compared above.
    EXPECT_NE(a.err.find("games/s"), std::string::npos);
}

TEST(Bot, EveryModeAndPolicyPlaysThroughAndTheReportsAreWritten) {
    std::string dir = tempDir();
    ASSERT_FALSE(dir.empty());
    for (const char* policy : {"hint", "greedy"}) {
        SCOPED_TRACE(policy);
        std::string json = dir + "/" + policy + ".json";
        BotRun r = runBot({"--bot", "1", "--policy", policy, "--seed", "3", "--report", json});
        ASSERT_EQ(r.status, 0) << r.err;
        std::ifstream f(json);
        std::stringstream text;
        text << f.rdbuf();
        rapidjson::Document d;
        d.Parse(text.str().c_str());
        ASSERT_FALSE(d.HasParseError()) << text.str();
        ASSERT_EQ(d["modes"].Size(), 7u);
        for (const auto& m : d["modes"].GetArray()) {
            EXPECT_EQ(m["games"].GetInt(), 1) << m["mode"].GetInt();
            EXPECT_EQ(m["cutOff"].GetInt(), 0) << m["mode"].GetInt();
            EXPECT_GT(m["scoreBest"].GetInt(), 0) << m["mode"].GetInt();
        }
    }
    for (const char* chart : {"chart.svg", "chart.png"}) {
        BotRun r = runBot({"--bot", "1", "--mode", "1", "--report", dir + "/" + chart});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_GT(fs::file_size(dir + "/" + chart), 1000u) << chart;
    }
    std::ifstream png(dir + "/chart.png", std::ios::binary);
    char magic[4] = {};
    png.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    // A font that is no font file (a FIFO nobody writes, a device) is refused at once.
    ASSERT_EQ(mkfifo((dir + "/fifo.ttf").c_str(), 0644), 0);
    for (const std::string& font : {dir + "/fifo.ttf", std::string("/dev/zero")}) {
        BotRun r = runBot({"--bot", "1", "--mode", "1", "--report", dir + "/font.png", "--font", font});
        EXPECT_EQ(r.status, 1) << font;
        EXPECT_NE(r.err.find("cannot open the font '" + font + "' (not a regular file)"), std::string::npos)
            << r.err;
    }
    fs::remove_all(dir);
}

// The player's save file in --data-dir is neither read into nor written by the games.
TEST(Bot, LeavesThePlayersDataDirAlone) {
    std::string dir = tempDir();
    ASSERT_FALSE(dir.empty());
    {
        std::ofstream save(dir + "/engine_ui_rms_db");
        save << "not touched";
    }
    for (const char* flag : {"--bot", "--bot-screen"}) {
        BotRun r = runBot({flag, "2", "--mode", "1", "--data-dir", dir});
        ASSERT_EQ(r.status, 0) << flag << ": " << r.err;
    }
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"engine_ui_rms_db"});
    std::ifstream save(dir + "/engine_ui_rms_db");
    std::string text;
    std::getline(save, text);
    EXPECT_EQ(text, "not touched");
    fs::remove_all(dir);
}

TEST(Bot, CtrlCPrintsTheGamesFinishedSoFar) {
    // The model plays 100,000 small games in a second or two: it is given more than a minute's worth.
    for (const char* flag : {"--bot-screen", "--bot"}) {
        SCOPED_TRACE(flag);
        std::string total = std::string(flag) == "--bot" ? "10000000" : "100000";
        BotRun r = runBot({flag, total, "--mode", "1", "--seed", "2"}, total);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("interrupted"), std::string::npos) << r.out;
        std::string played = row(r.out, "games played");
        ASSERT_FALSE(played.empty()) << r.out;
        EXPECT_EQ(played.find(" -"), std::string::npos) << played;
    }
}

rapidjson::Document readJson(const std::string& file) {
    std::ifstream f(file);
    std::stringstream text;
    text << f.rdbuf();
    rapidjson::Document d;
    d.Parse(text.str().c_str());
    return d;
}

// The model bot and the screen bot play the same games: in the modes without a
// clock every figure of every game is the same; in the timed ones a game's length
// hangs on the screen's animation times, which the model charges per move.
TEST(Bot, TheModelAndTheScreenPlayTheSameGames) {
    std::string dir = tempDir();
    ASSERT_FALSE(dir.empty());
    for (const char* seed : {"4", "9"}) {
        SCOPED_TRACE(std::string("seed ") + seed);
        BotRun screen = runBot({"--bot-screen", "2", "--seed", seed, "--report", dir + "/screen.json"});
        BotRun model = runBot({"--bot", "2", "--seed", seed, "--report", dir + "/model.json"});
        ASSERT_EQ(screen.status, 0) << screen.err;
        ASSERT_EQ(model.status, 0) << model.err;
        rapidjson::Document s = readJson(dir + "/screen.json"), m = readJson(dir + "/model.json");
        ASSERT_TRUE(s.IsObject() && m.IsObject());
        const auto& sg = s["games"];
        const auto& mg = m["games"];
        ASSERT_EQ(sg.Size(), 14u);
        ASSERT_EQ(mg.Size(), 14u);
        for (rapidjson::SizeType i = 0; i < sg.Size(); ++i) {
            int mode = sg[i]["mode"].GetInt();
            SCOPED_TRACE("mode " + std::to_string(mode));
            ASSERT_EQ(mg[i]["mode"].GetInt(), mode);
            if (mode < 5) {
                EXPECT_TRUE(sg[i] == mg[i]);
                continue;
            }
            EXPECT_NEAR(mg[i]["moves"].GetInt(), sg[i]["moves"].GetInt(), 2);
            EXPECT_NEAR(mg[i]["seconds"].GetDouble(), sg[i]["seconds"].GetDouble(), 0.5);
            EXPECT_NEAR(mg[i]["score"].GetInt(), sg[i]["score"].GetInt(), sg[i]["score"].GetInt() * 0.1);
        }
    }
    fs::remove_all(dir);
}

// The table depends on the seed alone, not on how many threads played it.
TEST(Bot, TheTableDoesNotDependOnTheNumberOfWorkers) {
    BotRun one = runBot({"--bot", "40", "--seed", "6", "--jobs", "1"});
    BotRun four = runBot({"--bot", "40", "--seed", "6", "--jobs", "4"});
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(four.status, 0) << four.err;
    EXPECT_EQ(one.out, four.out);
    EXPECT_NE(one.err.find("with 1 workers"), std::string::npos) << one.err;
    EXPECT_NE(four.err.find("with 4 workers"), std::string::npos) << four.err;
}

TEST(Bot, MisusedFlagsAreRefused) {
    const std::vector<std::vector<std::string>> bad = {
        {"--bot", "0"},
        {"--bot", "x"},
        {"--bot", "2", "--mode", "7"},
        {"--bot", "2", "--policy", "clever"},
        {"--bot", "2", "--report", "out.txt"},
        {"--bot", "2", "--driver", "-"},
        {"--bot", "2", "--bot-screen", "2"},
        {"--bot", "2", "--jobs", "0"},
        {"--jobs", "2"},
        {"--mode", "all"},
        {"--policy", "hint"},
        {"--report", "a.svg"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        BotRun r = runBot(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("pairlink: "), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

}  // namespace

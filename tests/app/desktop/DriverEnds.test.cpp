// How the driver process ends when its surroundings go wrong: a stop signal ends
// it like the window (through the background save, a recording closed with its
// end line), and a file-size limit is a failed save, not a kill.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/DriverProcess.h"
#include "tests/support/RunProcess.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class DriverEnds : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/pairlink-driver-ends-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        data = dir + "/data";
    }
    void TearDown() override { fs::remove_all(dir); }
    // The flag "a board of this mode is saved" in the save file, -1 without a whole file.
    int savedBoardFlag(int mode) const {
        std::string b = slurp(data + "/engine_ui_rms_db");
        return b.size() == 11691u ? b[1111 + mode] : -1;
    }
    std::string dir, data;
};

TEST_F(DriverEnds, EveryStopSignalSavesAndClosesTheRecording) {
    for (int sig : {SIGHUP, SIGQUIT, SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        fs::remove_all(data);
        const std::string rec = dir + "/run.replay";
        testsupport::DriverProcess p(
            {"--driver", "-", "--data-dir", data, "--mode", "3", "--seed", "5", "--record", rec}, {},
            dir + "/err.log");
        ASSERT_NE(p.ask("frames 240").find("\"ok\":true"), std::string::npos);
        p.signal(sig);  // while the driver waits for the next command
        EXPECT_EQ(p.waitForEnd(), 0) << slurp(dir + "/err.log");
        EXPECT_EQ(savedBoardFlag(3), 1) << "the board in play was not saved";
        const std::string text = slurp(rec);
        EXPECT_NE(text.find("@240 background\nend 240\ncheck "), std::string::npos) << text;
        // The recording is whole: it plays back.
        std::ofstream(dir + "/quit") << "quit\n";
        testsupport::ProcessRun back = testsupport::runProcess({"--driver", dir + "/quit", "--replay", rec});
        EXPECT_EQ(back.status, 0) << back.err;
    }
}

// What "background" answers when its save fails: the error form, while the app
// is in the background all the same.
const char kSaveFailed[] =
    "{\"ok\":false,\"error\":\"the app is in the background, but saving the game failed (the log says "
    "why); the previous save file, if any, is kept\"}";

// Under a file-size limit smaller than a save (ulimit -f 8), saving fails like on
// a full disk: said clearly, the old save kept, the game plays on.
TEST_F(DriverEnds, AFileSizeLimitIsAFailedSaveNotAKill) {
    std::ofstream(dir + "/first") << "frames 240\nbackground\nquit\n";
    ASSERT_EQ(testsupport::runProcess({"--driver", dir + "/first", "--data-dir", data, "--mode", "3"}).status,
              0);
    const std::string before = slurp(data + "/engine_ui_rms_db");
    ASSERT_EQ(before.size(), 11691u);

    testsupport::DriverProcess p(
        {"--driver", "-", "--data-dir", data, "--mode", "4"},
        [] {
            struct rlimit lim = {8 * 1024, 8 * 1024};
            setrlimit(RLIMIT_FSIZE, &lim);
        },
        dir + "/err.log");
    EXPECT_NE(p.ask("frames 240").find("\"ok\":true"), std::string::npos);
    EXPECT_EQ(p.ask("background"), kSaveFailed);
    // Everything else background does is done: the app is away, its frames stopped.
    EXPECT_EQ(p.ask("background"), "{\"ok\":false,\"error\":\"already in the background\"}");
    EXPECT_NE(p.ask("frames 60").find("\"frame\":240,\"elapsedMs\":5000,\"animating\":false"),
              std::string::npos);
    EXPECT_NE(p.ask("foreground").find("\"ok\":true"), std::string::npos);
    // Each failed save is said, not only the first of a run of them.
    EXPECT_EQ(p.ask("background"), kSaveFailed);
    EXPECT_NE(p.ask("foreground").find("\"ok\":true"), std::string::npos);
    EXPECT_NE(p.ask("quit").find("\"ok\":true"), std::string::npos);
    EXPECT_EQ(p.waitForEnd(), 0);
    const std::string err = slurp(dir + "/err.log");
    EXPECT_NE(err.find("cannot save " + data +
                       "/engine_ui_rms_db: writing it failed (the disk is full or a "
                       "file-size limit is reached); the previous file is kept"),
              std::string::npos)
        << err;
    EXPECT_EQ(slurp(data + "/engine_ui_rms_db"), before);
}

// A background whose save failed still went to the background: the recording holds
// it, and the run plays back (where the save works) to the same end.
TEST_F(DriverEnds, AFailedBackgroundSaveIsRecorded) {
    const std::string rec = dir + "/run.replay";
    const std::string script = "frames 240\nbackground\nframes 30\nforeground\nframes 10\n";
    testsupport::DriverProcess p(
        {"--driver", "-", "--data-dir", data, "--mode", "3", "--seed", "4", "--record", rec},
        [] {
            struct rlimit lim = {8 * 1024, 8 * 1024};
            setrlimit(RLIMIT_FSIZE, &lim);
        },
        dir + "/err.log");
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        const std::string reply = p.ask(line);
        if (line == "background")
            EXPECT_EQ(reply, kSaveFailed);
        else
            EXPECT_NE(reply.find("\"ok\":true"), std::string::npos) << line << ": " << reply;
    }
    const std::string board = p.ask("dump board");
    ASSERT_NE(board.find("\"ok\":true"), std::string::npos) << board;
    EXPECT_NE(p.ask("quit").find("\"ok\":true"), std::string::npos);
    EXPECT_EQ(p.waitForEnd(), 0) << slurp(dir + "/err.log");
    EXPECT_FALSE(fs::exists(data + "/engine_ui_rms_db"));

    const std::string text = slurp(rec);
    EXPECT_NE(text.find("\n@240 background\n@240 frames 30\n@240 foreground\n"), std::string::npos) << text;
    std::ofstream(dir + "/after") << "dump board\nquit\n";
    testsupport::ProcessRun back = testsupport::runProcess({"--driver", dir + "/after", "--replay", rec});
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(back.out.substr(0, back.out.find('\n')), board);
    EXPECT_EQ(back.err.find("no longer follows"), std::string::npos) << back.err;
}

}  // namespace

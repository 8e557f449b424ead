// The executable's start and end: what it refuses up front (a second game on one
// data directory, missing assets, a directory as the driver's script, a data
// directory where nothing can be saved), and that every way the window ends saves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/DriverProcess.h"

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The executable (or `exe`) with args, stdin from /dev/null, stderr to a file;
// the window draws offscreen.
class Child {
public:
    Child(const std::string& dir, const std::vector<std::string>& args, const std::string& exe = PAIRLINK_BIN)
        : errPath_(dir + "/stderr-" + std::to_string(++count_) + ".log") {
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(exe.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            int in = open("/dev/null", O_RDONLY);
            int err = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(in, 0);
            dup2(err, 1);
            dup2(err, 2);
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            execv(exe.c_str(), argv.data());
            _exit(127);
        }
    }
    ~Child() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // Exit status, or -1 when it has not ended within `seconds` (then it is killed).
    int wait(int seconds = 30) {
        for (int i = 0; i < seconds * 100; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            usleep(10000);
        }
        return -1;
    }
    void signal(int sig) { kill(pid_, sig); }
    std::string err() const { return slurp(errPath_); }

private:
    static inline int count_ = 0;
    std::string errPath_;
    pid_t pid_ = -1;
    bool reaped_ = false;
};

class Executable : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/pairlink-exe-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        data = dir + "/data";
    }
    void TearDown() override {
        std::string rm = "rm -rf '" + dir + "'";
        EXPECT_EQ(system(rm.c_str()), 0);
    }
    // Waits for an analytics event of the window's sim host (appended to events.jsonl).
    bool waitForEvent(const std::string& name, int seconds = 30) {
        for (int i = 0; i < seconds * 20; ++i) {
            if (slurp(data + "/events.jsonl").find("\"" + name + "\"") != std::string::npos) return true;
            usleep(50000);
        }
        return false;
    }
    // The flag "a board of this mode is saved" in the save file.
    int savedBoardFlag(int mode) const {
        std::string b = slurp(data + "/engine_ui_rms_db");
        return b.size() == 11691u ? b[1111 + mode] : -1;
    }
    // The saved grid of a mode: value and add-on ids of its 25 cells.
    std::string savedGrid(int mode) const {
        std::string b = slurp(data + "/engine_ui_rms_db");
        return b.size() == 11691u ? b.substr(1122 + size_t(mode) * 300, 300) : "";
    }
    std::string dir, data;
};

TEST_F(Executable, ASecondGameOnOneDataDirectoryIsRefused) {
    testsupport::DriverProcess first({"--driver", "-", "--data-dir", data});
    ASSERT_TRUE(first.started());
    ASSERT_NE(first.ask("frames 1").find("\"ok\":true"), std::string::npos);

    Child driver(dir, {"--driver", "-", "--data-dir", data});
    EXPECT_EQ(driver.wait(), 2);
    EXPECT_NE(driver.err().find("another Pairlink is already running on the data directory"),
              std::string::npos)
        << driver.err();
    Child window(dir, {"--data-dir", data, "--quit-after", "5"});
    EXPECT_EQ(window.wait(), 2);
    EXPECT_NE(window.err().find("another Pairlink is already running"), std::string::npos) << window.err();

    // The first one plays on; once it is gone (even killed), the directory is free again.
    EXPECT_NE(first.ask("frames 1").find("\"ok\":true"), std::string::npos);
}

// Whatever stands at the lock's name in place of a lock file (a link, to a file or
// to nothing, a directory, a FIFO) is refused like a held lock: it would let two
// games share the directory.
TEST_F(Executable, ALockFileThatIsNoLockFileIsRefused) {
    const std::string lock = data + "/pairlink.lock";
    const std::string other = dir + "/other";
    std::ofstream(other) << "x";
    struct {
        const char* kind;
        int (*make)(const std::string& lock, const std::string& other);
        const char* said;
    } cases[] = {
        {"link to a file",
         [](const std::string& l, const std::string& o) { return symlink(o.c_str(), l.c_str()); },
         "is a link"},
        {"dangling link",
         [](const std::string& l, const std::string& o) { return symlink((o + "-gone").c_str(), l.c_str()); },
         "is a link"},
        {"directory", [](const std::string& l, const std::string&) { return mkdir(l.c_str(), 0755); },
         "is not a regular file"},
        {"FIFO", [](const std::string& l, const std::string&) { return mkfifo(l.c_str(), 0644); },
         "is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_EQ(system(("rm -rf '" + data + "' && mkdir -p '" + data + "'").c_str()), 0);
        ASSERT_EQ(c.make(lock, other), 0);
        Child r(dir, {"--driver", "-", "--data-dir", data});
        EXPECT_EQ(r.wait(), 2);
        EXPECT_NE(r.err().find("pairlink: " + lock + " " + c.said + ", not the game's lock file"),
                  std::string::npos)
            << r.err();
        EXPECT_EQ(slurp(other), "x");
    }
}

TEST_F(Executable, ACrashReleasesTheDataDirectory) {
    {
        testsupport::DriverProcess first({"--driver", "-", "--data-dir", data});
        ASSERT_NE(first.ask("frames 1").find("\"ok\":true"), std::string::npos);
    }  // SIGKILL
    testsupport::DriverProcess second({"--driver", "-", "--data-dir", data});
    EXPECT_NE(second.ask("frames 1").find("\"ok\":true"), std::string::npos);
}

// A kill in the middle of a save leaves its temporary file; the next game to hold the
// data directory removes those of its own files, and only those, without following links.
TEST_F(Executable, LeftoversOfKilledWritesAreRemovedAtStart) {
    ASSERT_EQ(mkdir(data.c_str(), 0755), 0);
    const std::string other = dir + "/other";
    std::ofstream(other) << "x";
    auto regular = [](const std::string& p, const std::string&) {
        return std::ofstream(p) << "half" ? 0 : -1;
    };
    auto link = [](const std::string& p, const std::string& o) { return symlink(o.c_str(), p.c_str()); };
    auto directory = [](const std::string& p, const std::string&) { return mkdir(p.c_str(), 0755); };
    auto fifo = [](const std::string& p, const std::string&) { return mkfifo(p.c_str(), 0644); };
    struct Leftover {
        const char* name;
        std::function<int(const std::string&, const std::string&)> make;
        bool removed;
    } leftovers[] = {
        {"engine_ui_rms_db.tmp-Ab12Cd", regular, true},
        {"config_1006.json.tmp-xY9zQ0", regular, true},
        {"ad_full_3.png.tmp-000000", regular, true},
        {"icon_0.png.tmp-aaaaaa", link, true},  // the link goes, what it points to stays
        {"engine_ui_rms_db.tmp-bbbbbb", directory, false},
        {"engine_ui_rms_db.tmp-cccccc", fifo, false},
        {"notes.txt.tmp-abcdef", regular, false},  // not a file of the game's
        {"ad_full_x.png.tmp-abcdef", regular, false},
        {"engine_ui_rms_db.tmp-abc", regular, false},  // not mkostemp's six characters
        {"engine_ui_rms_db.tmp-abc-de", regular, false},
        {"engine_ui_rms_db.tmp", regular, false},
    };
    for (const Leftover& l : leftovers) ASSERT_EQ(l.make(data + "/" + l.name, other), 0) << l.name;

    Child game(dir, {"--driver", "/dev/null", "--data-dir", data});
    ASSERT_EQ(game.wait(), 0);
    for (const Leftover& l : leftovers) {
        SCOPED_TRACE(l.name);
        struct stat st;
        EXPECT_EQ(lstat((data + "/" + l.name).c_str(), &st) != 0, l.removed);
        EXPECT_EQ(game.err().find(std::string("removed ") + data + "/" + l.name + ",") != std::string::npos,
                  l.removed)
            << game.err();
    }
    EXPECT_EQ(slurp(other), "x");

    // A game refused on a held directory removes nothing: the holder may be writing one now.
    testsupport::DriverProcess holder({"--driver", "-", "--data-dir", data});
    ASSERT_NE(holder.ask("frames 1").find("\"ok\":true"), std::string::npos);
    const std::string busy = data + "/engine_ui_rms_db.tmp-Busy00";
    std::ofstream(busy) << "writing";
    Child refused(dir, {"--driver", "/dev/null", "--data-dir", data});
    EXPECT_EQ(refused.wait(), 2);
    struct stat st;
    EXPECT_EQ(lstat(busy.c_str(), &st), 0);
}

TEST_F(Executable, MissingAssetsAreOneErrorUpFront) {
    // The executable alone, with no res/ beside it.
    const std::string lone = dir + "/pairlink";
    ASSERT_EQ(system(("cp '" + std::string(PAIRLINK_BIN) + "' '" + lone + "'").c_str()), 0);
    for (std::vector<std::string> args : {std::vector<std::string>{"--driver", "-", "--data-dir", data},
                                          {"--data-dir", data, "--quit-after", "5"}}) {
        Child r(dir, args, lone);
        EXPECT_EQ(r.wait(), 2);
        EXPECT_NE(r.err().find("the game's assets are missing: no folder " + dir + "/res"), std::string::npos)
            << r.err();
    }
}

TEST_F(Executable, DriverScriptThatIsADirectoryIsAnError) {
    Child r(dir, {"--driver", dir, "--data-dir", data});
    EXPECT_EQ(r.wait(), 2);
    EXPECT_NE(r.err().find("cannot read driver commands from '" + dir + "': it is a directory"),
              std::string::npos)
        << r.err();
}

TEST_F(Executable, UnusableDataDirectoryIsSaidOnceUpFront) {
    std::ofstream(dir + "/afile") << "x";
    struct {
        std::string path, reason;
    } cases[] = {{dir + "/afile", "is not a directory"},
                 {dir + "/afile/sub", "cannot be created (Not a directory)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::ofstream(dir + "/script") << "frames 200\nquit\n";
        Child r(dir, {"--driver", dir + "/script", "--data-dir", c.path});
        EXPECT_EQ(r.wait(), 0);
        EXPECT_NE(
            r.err().find("the data directory " + c.path + "/ " + c.reason + "; progress will not be saved"),
            std::string::npos)
            << r.err();
        // One line, not one per save point or per file.
        std::string e = r.err();
        size_t lines = 0;
        for (size_t at = 0; (at = e.find("progress will not be saved", at)) != std::string::npos; ++at)
            ++lines;
        EXPECT_EQ(lines, 1u) << e;
        EXPECT_EQ(e.find("DataDirLock"), std::string::npos) << e;
    }
}

// Closing the terminal (SIGHUP), SIGQUIT, SIGTERM and --quit-after end the window
// through the background save, which keeps the game in progress.
TEST_F(Executable, EveryWayTheWindowEndsKeepsTheGame) {
    for (int sig : {SIGHUP, SIGQUIT, SIGTERM, 0}) {
        SCOPED_TRACE("signal " + std::to_string(sig));
        std::string rm = "rm -rf '" + data + "'";
        ASSERT_EQ(system(rm.c_str()), 0);
        std::vector<std::string> args = {"--data-dir", data, "--mode", "3", "--screen", "360x640"};
        if (sig == 0) args.insert(args.end(), {"--quit-after", "240"});
        Child r(dir, args);
        if (sig != 0) {
            ASSERT_TRUE(waitForEvent("Level_Start")) << r.err();
            r.signal(sig);
        }
        EXPECT_EQ(r.wait(), 0) << r.err();
        EXPECT_EQ(savedBoardFlag(3), 1) << r.err();
    }
}

// A player's window is not a replay: without --seed each start deals its own boards.
TEST_F(Executable, EachWindowStartDealsItsOwnBoard) {
    std::string first;
    for (int run = 0; run < 2; ++run) {
        std::string rm = "rm -rf '" + data + "'";
        ASSERT_EQ(system(rm.c_str()), 0);
        Child r(dir, {"--data-dir", data, "--mode", "3", "--screen", "360x640", "--quit-after", "240"});
        ASSERT_EQ(r.wait(), 0) << r.err();
        std::string grid = savedGrid(3);
        ASSERT_EQ(grid.size(), 300u) << r.err();
        if (run == 0)
            first = grid;
        else
            EXPECT_TRUE(grid != first) << "two starts dealt the same board";
    }
}

}  // namespace

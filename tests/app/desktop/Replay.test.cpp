#include "app/desktop/Replay.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "game/data/uiData.h"
#include "game/data/uiRms.h"
#include "tests/support/DriverProcess.h"
#include "tests/support/RunProcess.h"

namespace {

namespace fs = std::filesystem;

Replay sample() {
    Replay r;
    r.version = "1.0.0";
    r.screenW = 1080;
    r.screenH = 2400;
    r.hasSeed = true;
    r.seed = 77;
    r.startMs = 1714564800000;
    r.game.hasMode = true;
    r.game.mode = 3;
    r.game.termsUrl = "https://t.example/terms";
    r.hasSave = true;
    r.save = std::string("\0\1\2binary\xff", 10);
    r.steps = {
        {0, "frames 240"}, {240, "host video ready"}, {240, "drag 72 880 216 880"}, {242, "background"}};
    r.endFrame = 242;
    return r;
}

TEST(ReplayFile, WhatIsWrittenIsReadBack) {
    Replay r = sample();
    Replay back;
    std::string err;
    ASSERT_TRUE(replayFromText(replayToText(r), "1.0.0", &back, &err)) << err;
    EXPECT_EQ(replayToText(back), replayToText(r));
    EXPECT_EQ(back.save, r.save);
    EXPECT_EQ(back.game.termsUrl, r.game.termsUrl);
    EXPECT_EQ(back.steps.size(), 4u);
    // Without a seed, a mode or a save file.
    r.hasSeed = r.game.hasMode = r.hasSave = false;
    r.save.clear();
    ASSERT_TRUE(replayFromText(replayToText(r), "1.0.0", &back, &err)) << err;
    EXPECT_FALSE(back.hasSeed || back.game.hasMode || back.hasSave);
}

TEST(ReplayFile, TruncatedAlteredForeignAndForgedFilesAreRefused) {
    const std::string good = replayToText(sample());
    Replay out;
    out.version = "untouched";
    std::string err;
    // Cut anywhere.
    for (size_t cut : {size_t(0), size_t(10), good.size() / 2, good.size() - 30, good.size() - 1}) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(replayFromText(good.substr(0, cut), "1.0.0", &out, &err));
        EXPECT_FALSE(err.empty());
    }
    // One byte changed anywhere before the check line.
    for (size_t at : {size_t(3), good.find("seed") + 5, good.find("@240") + 1, good.find("drag") + 6}) {
        SCOPED_TRACE(at);
        std::string bad = good;
        bad[at] = bad[at] == '7' ? '8' : '7';
        EXPECT_FALSE(replayFromText(bad, "1.0.0", &out, &err));
        EXPECT_NE(err.find("damaged"), std::string::npos) << err;
    }
    EXPECT_FALSE(replayFromText(good, "1.0.1", &out, &err));
    EXPECT_NE(err.find("version 1.0.0"), std::string::npos) << err;

    // A file that passes its check but holds what no recording writes.
    Replay forged = sample();
    forged.steps.push_back({250, "screenshot /etc/x.png"});
    EXPECT_FALSE(replayFromText(replayToText(forged), "1.0.0", &out, &err));
    EXPECT_NE(err.find("screenshot"), std::string::npos) << err;
    // Allowed words with arguments no recording writes: refused before anything runs.
    for (const char* step : {"frames 1000001", "frames -1", "tap nan nan", "tap 1e40 0", "down 1",
                             "drag 1 2 3 4 5", "key home", "background now", "advance-time -1",
                             "wait-http 600001", "tap-node", "host reward x 1", "host video maybe", "host"}) {
        SCOPED_TRACE(step);
        forged = sample();
        forged.steps.push_back({250, step});
        EXPECT_FALSE(replayFromText(replayToText(forged), "1.0.0", &out, &err));
        EXPECT_NE(err.find("is not what the command takes"), std::string::npos) << err;
    }
    forged = sample();
    forged.steps[1].frame = 500;  // after the step that follows it
    EXPECT_FALSE(replayFromText(replayToText(forged), "1.0.0", &out, &err));
    EXPECT_EQ(out.version, "untouched");
}

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A whole recorded run: tools paid in coins and by video, undo, a background
// with time passing, a chain; its replay answers the same board and data.
TEST(Replay, ARecordedDriverRunEndsInTheSameBoardAndData) {
    char tmpl[] = "/tmp/pairlink-replay-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl, data = dir + "/data", rec = dir + "/run.replay";
    fs::create_directories(data);
    // The recording starts from a save file: a player with 30 coins.
    uiData::resetForTests();
    uiData::curCoin = 30;
    std::string oldWritable = eng::FileUtils::getInstance().getWritablePath();
    eng::FileUtils::getInstance().setWritablePath(data);
    ASSERT_TRUE(uiRms::writeRMS());
    eng::FileUtils::getInstance().setWritablePath(oldWritable);
    uiData::resetForTests();

    std::string endBoard, endData;
    {
        testsupport::DriverProcess p({"--driver", "-", "--data-dir", data, "--mode", "3", "--seed", "21",
                                      "--now", "2024-05-01T12:00:00", "--record", rec});
        ASSERT_TRUE(p.started());
        for (const char* cmd : {"frames 240",
                                "host video ready",
                                "tap-node Button_3",
                                "tap 360 592",
                                "frames 60",
                                "dump board",
                                "tap-node Button_4",
                                "frames 5",
                                "host reward 7 1",
                                "frames 60",
                                "tap-node Button_6",
                                "frames 30",
                                "background",
                                "frames 120",
                                "advance-time 30",
                                "foreground",
                                "frames 30",
                                "drag 72 880 216 880",
                                "drag 72 736 72 592 216 592",
                                "frames 90",
                                "bogus command"})
            p.ask(cmd);
        endBoard = p.ask("dump board");
        endData = p.ask("dump data");
        EXPECT_NE(endData.find("\"curCoin\":5"), std::string::npos) << endData;  // the hammer was paid
        p.ask("quit");
        EXPECT_EQ(p.finish(), 0);
    }
    const std::string text = readFile(rec);
    EXPECT_LT(text.size(), 50u * 1024);
    EXPECT_EQ(text.find("dump"), std::string::npos);
    EXPECT_EQ(text.find("bogus"), std::string::npos);

    // Played back in an empty data dir of its own (the default) and in a given one.
    for (bool givenDir : {false, true}) {
        SCOPED_TRACE(givenDir);
        std::vector<std::string> args = {"--driver", "-", "--replay", rec};
        if (givenDir) {
            fs::create_directories(dir + "/again");
            args.insert(args.end(), {"--data-dir", dir + "/again"});
        }
        testsupport::DriverProcess p(args);
        ASSERT_TRUE(p.started());
        EXPECT_EQ(p.ask("dump board"), endBoard);
        EXPECT_EQ(p.ask("dump data"), endData);
        p.ask("quit");
        EXPECT_EQ(p.finish(), 0);
    }
    // The player's data dir is never overwritten by a replay.
    {
        testsupport::DriverProcess p({"--driver", "-", "--replay", rec, "--data-dir", data});
        EXPECT_EQ(p.finish(), 2);
    }

    // Damaged copies are refused before anything runs.
    const std::vector<std::pair<std::string, std::string>> damaged = {
        {"truncated", text.substr(0, text.size() * 2 / 3)},
        {"altered",
         [&] {
             std::string t = text;
             t[t.find("drag 72 880") + 5] = '9';
             return t;
         }()},
        {"unfinished", text.substr(0, text.find("end "))},
    };
    for (const auto& [what, body] : damaged) {
        SCOPED_TRACE(what);
        std::string file = dir + "/" + what + ".replay";
        std::ofstream(file, std::ios::binary) << body;
        testsupport::DriverProcess p({"--driver", "-", "--replay", file});
        ASSERT_TRUE(p.started());
        EXPECT_EQ(p.finish(), 2);
        EXPECT_TRUE(p.rest().empty());
    }
    fs::remove_all(dir);
}

// The window on virtual time: a window recording plays back in the driver and
// ends where the same frames in the driver end; a driver recording plays in the
// window to its last step, then the game goes on.
TEST(Replay, WindowRecordingsPlayInTheDriverAndDriverRecordingsInTheWindow) {
    char tmpl[] = "/tmp/pairlink-replay-window-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    fs::create_directories(dir + "/w");
    fs::create_directories(dir + "/d");
    const std::vector<std::string> start = {
        "--mode", "5", "--seed", "8", "--now", "2024-05-01T12:00:00", "--screen", "720x1280"};
    std::vector<std::string> window = start;
    window.insert(window.end(),
                  {"--data-dir", dir + "/w", "--record", dir + "/w.replay", "--quit-after", "240"});
    testsupport::ProcessRun w = testsupport::runProcess(window);
    ASSERT_EQ(w.status, 0) << w.err;
    const std::string text = readFile(dir + "/w.replay");
    // --quit-after ends the window as closing it does: through the background.
    EXPECT_NE(text.find("@0 frames 240\n@240 background\nend 240\n"), std::string::npos) << text;

    std::string fromWindow, sameFrames;
    {
        testsupport::DriverProcess p({"--driver", "-", "--replay", dir + "/w.replay"});
        fromWindow = p.ask("dump board");
        p.ask("quit");
    }
    {
        std::vector<std::string> a = {"--driver", "-",        "--data-dir",
                                      dir + "/d", "--record", dir + "/d.replay"};
        a.insert(a.end(), start.begin(), start.end());
        testsupport::DriverProcess p(a);
        p.ask("frames 200");
        p.ask("drag 72 880 216 880");
        p.ask("frames 38");
        p.ask("dump board");
        // The recording is complete once "quit" has answered, before the process is gone.
        p.ask("quit");
        EXPECT_NE(readFile(dir + "/d.replay").find("\ncheck "), std::string::npos);
        EXPECT_EQ(p.finish(), 0);
    }
    {
        std::vector<std::string> a = {"--driver", "-", "--data-dir", dir + "/d2"};
        fs::create_directories(dir + "/d2");
        a.insert(a.end(), start.begin(), start.end());
        testsupport::DriverProcess p(a);
        p.ask("frames 240");
        sameFrames = p.ask("dump board");
        p.ask("quit");
    }
    EXPECT_NE(fromWindow.find("\"values\""), std::string::npos) << fromWindow;
    EXPECT_EQ(fromWindow, sameFrames);

    testsupport::ProcessRun back =
        testsupport::runProcess({"--replay", dir + "/d.replay", "--quit-after", "400"});
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_NE(back.err.find("replay: 3 steps played, frame 240"), std::string::npos) << back.err;
    EXPECT_EQ(back.err.find("no longer follows"), std::string::npos) << back.err;
    fs::remove_all(dir);
}

// Whatever stands at the save's name, --record and --replay read it only the way
// the game's start-up does (a regular file, without blocking, at most a save's
// length) and never write through it; a recording never lands among the data
// directory's own files. Each run must end within the process helper's bound.
TEST(Replay, BadSaveFilesAndPathsNeitherHangNorWriteThroughLinks) {
    char tmpl[] = "/tmp/pairlink-replay-guards-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl, data = dir + "/data", save = data + "/engine_ui_rms_db";
    const std::string script = dir + "/script", target = dir + "/elsewhere";
    std::ofstream(script) << "frames 10\nquit\n";
    // A good recording to replay.
    fs::create_directories(dir + "/rec");
    ASSERT_EQ(testsupport::runProcess(
                  {"--driver", script, "--data-dir", dir + "/rec", "--record", dir + "/good.replay"})
                  .status,
              0);
    struct Kind {
        const char* what;
        std::function<void()> make;
    };
    const Kind kinds[] = {
        {"a link to /dev/zero", [&] { ASSERT_EQ(symlink("/dev/zero", save.c_str()), 0); }},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(save.c_str(), 0644), 0); }},
        {"a directory", [&] { fs::create_directories(save + "/inside"); }},
        {"a dangling link", [&] { ASSERT_EQ(symlink(target.c_str(), save.c_str()), 0); }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.what);
        fs::remove_all(data);
        fs::remove_all(target);
        fs::create_directories(data);
        k.make();
        // Recorded as the game plays it: no save.
        testsupport::ProcessRun rec =
            testsupport::runProcess({"--driver", script, "--data-dir", data, "--record", dir + "/k.replay"});
        EXPECT_EQ(rec.status, 0) << rec.err;
        EXPECT_NE(readFile(dir + "/k.replay").find("\nsave -\n"), std::string::npos);
        // A replay into that data directory is refused, and nothing is written through the link.
        testsupport::ProcessRun rep = testsupport::runProcess(
            {"--driver", script, "--data-dir", data, "--replay", dir + "/good.replay"});
        EXPECT_EQ(rep.status, 2) << rep.err;
        EXPECT_NE(rep.err.find("already holds a save file"), std::string::npos) << rep.err;
        EXPECT_FALSE(fs::exists(target));
    }

    // A FIFO given as the replay is refused at once.
    ASSERT_EQ(mkfifo((dir + "/fifo.replay").c_str(), 0644), 0);
    testsupport::ProcessRun fifo =
        testsupport::runProcess({"--driver", script, "--replay", dir + "/fifo.replay"});
    EXPECT_EQ(fifo.status, 2);
    EXPECT_NE(fifo.err.find("not a regular file"), std::string::npos) << fifo.err;

    // A recording in the data directory, under the save's name or any other, is refused
    // before the save is touched.
    fs::remove_all(data);
    fs::create_directories(data);
    ASSERT_EQ(testsupport::runProcess({"--driver", script, "--data-dir", data}).status, 0);
    std::ofstream(script) << "frames 200\nbackground\nquit\n";
    ASSERT_EQ(testsupport::runProcess({"--driver", script, "--data-dir", data}).status, 0);
    const std::string before = readFile(save);
    ASSERT_EQ(before.size(), 11691u);
    ASSERT_EQ(symlink(save.c_str(), (dir + "/link.replay").c_str()), 0);
    for (const std::string& path : {save, data + "/run.replay", dir + "/link.replay"}) {
        SCOPED_TRACE(path);
        testsupport::ProcessRun r =
            testsupport::runProcess({"--driver", script, "--data-dir", data, "--record", path});
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find("--record refused:"), std::string::npos) << r.err;
        EXPECT_EQ(readFile(save), before);
    }
    fs::remove_all(dir);
}

// A mistyped --record never costs the user a file: only an earlier recording (or an
// empty file) is replaced, and a link is judged by what it points to.
TEST(Replay, ARecordingReplacesNothingButAnEarlierRecording) {
    char tmpl[] = "/tmp/pairlink-replay-over-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl, script = dir + "/script", notes = dir + "/notes.txt";
    std::ofstream(script) << "frames 10\nquit\n";
    auto record = [&](const std::string& path) {
        return testsupport::runProcess({"--driver", script, "--data-dir", dir + "/data", "--record", path});
    };
    ASSERT_EQ(record(dir + "/old.replay").status, 0);
    std::ofstream(dir + "/cut.replay") << "pairlink-re";  // killed in its first line
    std::ofstream(dir + "/empty.replay");
    struct Case {
        const char* what;
        std::string path, before;  // before: the file's text, or "" for a recording
        bool replaced;
    } cases[] = {
        {"someone's notes", notes, "my notes\n", false},
        {"a link to them", dir + "/link.replay", "my notes\n", false},
        {"a file that starts like one", dir + "/like.replay", "pairlink-replayer notes\n", false},
        {"an earlier recording", dir + "/old.replay", "", true},
        {"a recording cut off in its first line", dir + "/cut.replay", "", true},
        {"an empty file", dir + "/empty.replay", "", true},
    };
    ASSERT_EQ(symlink(notes.c_str(), (dir + "/link.replay").c_str()), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.before.empty()) std::ofstream(c.path == dir + "/link.replay" ? notes : c.path) << c.before;
        testsupport::ProcessRun r = record(c.path);
        if (c.replaced) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(readFile(c.path).rfind("pairlink-replay 1\n", 0), 0u);
        } else {
            EXPECT_EQ(r.status, 2) << r.err;
            EXPECT_NE(r.err.find("already holds something that is not a recording"), std::string::npos)
                << r.err;
            EXPECT_EQ(readFile(c.path), c.before);
        }
    }
    fs::remove_all(dir);
}

}  // namespace

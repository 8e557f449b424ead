// The real executable under the driver, talked to through pipes one command at
// a time: each reply must arrive (flushed) before the next command is sent.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/support/DriverProcess.h"

namespace {

// Hands back a document whose "ok" is surely a bool, so callers may call GetBool on it unchecked.
// Text that is no reply records a failure and yields {"ok":false} in its place, so the test goes
// on. Nothing else is vouched for: other members need a HasMember check before they are read.
rapidjson::Document parse(const std::string& s) {
    rapidjson::Document d;
    d.Parse(s.c_str());
    EXPECT_FALSE(d.HasParseError()) << s;
    if (!d.IsObject() || !d.HasMember("ok") || !d["ok"].IsBool()) {
        ADD_FAILURE() << "not a reply: " << s;
        d.Parse("{\"ok\":null}");
        d["ok"].SetBool(false);
    }
    return d;
}

TEST(DriverBinary, AnswersEachCommandThroughAPipe) {
    // A writable array, because mkdtemp replaces the X's in place; the resulting name serves as
    // the data directory and for the clean-up at the end.
    char dir[] = "/tmp/pairlink-driver-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    testsupport::DriverProcess child(
        {"--driver", "-", "--data-dir", dir, "--seed", "7", "--now", "2024-05-01T12:00:00"});
    ASSERT_TRUE(child.started());

    auto r = parse(child.ask("frames 3"));
    EXPECT_TRUE(r["ok"].GetBool());
    ASSERT_TRUE(r.HasMember("frame"));
    EXPECT_EQ(r["frame"].GetInt(), 3);

    r = parse(child.ask("dump tree"));
    ASSERT_TRUE(r["ok"].GetBool());
    ASSERT_TRUE(r.HasMember("tree") && r["tree"].HasMember("class"));
    EXPECT_STREQ(r["tree"]["class"].GetString(), "Scene");

    r = parse(child.ask("no-such-command 1 2"));
    EXPECT_FALSE(r["ok"].GetBool());
    EXPECT_TRUE(r["error"].IsString());

    r = parse(child.ask("tap 360 640"));
    EXPECT_TRUE(r["ok"].GetBool());
    ASSERT_TRUE(r.HasMember("frame"));
    // The 3 frames run earlier plus the 2 that a tap takes.
    EXPECT_EQ(r["frame"].GetInt(), 5);

    r = parse(child.ask("tap-node No_such_node"));
    EXPECT_FALSE(r["ok"].GetBool());

    r = parse(child.ask("advance-time 2"));
    EXPECT_TRUE(r["ok"].GetBool());
    ASSERT_TRUE(r.HasMember("elapsedMs"));
    // advance-time adds its 2000 ms without running frames. The 5 frames so far took 5 * 1000 / 60
    // = 83 ms in integer division, so 2083 is expected.
    EXPECT_EQ(r["elapsedMs"].GetInt(), 2000 + 5 * 1000 / 60);

    r = parse(child.ask("screenshot /tmp/never.png"));
    EXPECT_FALSE(r["ok"].GetBool());

    r = parse(child.ask("quit"));
    EXPECT_TRUE(r["ok"].GetBool());
    EXPECT_EQ(child.finish(), 0);
    EXPECT_EQ(child.rest(), "") << "nothing but replies on stdout";
    std::string rm = std::string("rm -rf ") + dir;
    EXPECT_EQ(system(rm.c_str()), 0);
}

}  // namespace

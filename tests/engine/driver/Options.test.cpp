/*
 * Runs the command-line parser on argument lists built in memory and checks the fields it fills,
 * the defaults it leaves and the reasons it gives for refusing. The local parse() supplies the
 * program name that a real argv starts with, so the cases list only flags and values. The last
 * test calls the engine's parser directly, since it also passes a set of flags that belong to the
 * caller.
 */
#include "engine/driver/Options.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Clock.h"

using eng::Options;

namespace {

// args is taken by value so the program name can be put in front without touching the caller's
// list. When no err is given the reason goes to a local string, so the parser still gets somewhere
// to write.
bool parse(std::vector<const char*> args, Options* o, std::string* err = nullptr) {
    args.insert(args.begin(), "pairlink");
    std::string e;
    return eng::parseOptions(static_cast<int>(args.size()), args.data(), o, err ? err : &e);
}

TEST(Options, EveryFlagIsRead) {
    Options o;
    ASSERT_TRUE(parse({"--driver", "-", "--data-dir", "/tmp/d", "--seed", "4294967295", "--now",
                       "2024-02-29T23:59:59", "--screen", "1080x2400", "--backend", "sdl"},
                      &o));
    EXPECT_TRUE(o.driver);
    EXPECT_EQ(o.driverFile, "-");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_TRUE(o.hasSeed);
    // The largest 32-bit value, 2^32 - 1; one more is among the refused values below.
    EXPECT_EQ(o.seed, 4294967295u);
    int64_t expect = 0;
    // The expected seconds come from the engine's own date parser, so this checks that the flag's
    // value reaches nowSeconds, not the conversion itself.
    ASSERT_TRUE(eng::parseLocalDateTime("2024-02-29T23:59:59", &expect));
    EXPECT_TRUE(o.hasNow);
    EXPECT_EQ(o.nowSeconds, expect);
    EXPECT_EQ(o.screenW, 1080);
    EXPECT_EQ(o.screenH, 2400);
    EXPECT_EQ(o.backend, Options::Backend::SDL);

    Options d;
    ASSERT_TRUE(parse({}, &d));
    EXPECT_FALSE(d.driver);
    EXPECT_EQ(d.screenW, 720);
    EXPECT_EQ(d.screenH, 1280);
    EXPECT_EQ(d.backend, Options::Backend::DEFAULT);
}

TEST(Options, MalformedValuesAreRefusedWithAReason) {
    const std::vector<std::vector<const char*>> bad = {
        {"--bogus"},
        {"--seed"},
        {"--seed", "-1"},
        {"--seed", "12x"},
        {"--seed", "4294967296"},
        {"--now", "2024-13-01T00:00:00"},
        {"--now", "yesterday"},
        {"--screen", "720"},
        {"--screen", "0x1280"},
        {"--screen", "720x"},
        {"--screen", "720x1280x3"},
        {"--backend", "gl"},
        {"--driver", ""},
        {"--mode", "3"},  // the game's flag: unknown here
    };
    for (const auto& args : bad) {
        // A row may hold the flag alone, as "--seed" does, so args[1] is read only when it exists.
        SCOPED_TRACE(args[0] + std::string(" ") + (args.size() > 1 ? args[1] : ""));
        Options o;
        // 1 differs from the default of 720, so a parser that reset the options before failing
        // would be noticed too.
        o.screenW = 1;  // untouched on failure
        std::string err;
        EXPECT_FALSE(parse(args, &o, &err));
        EXPECT_FALSE(err.empty());
        EXPECT_EQ(o.screenW, 1);
    }
}

// The caller's own flags take one value each and may refuse it; every other flag
// still reaches the engine.
TEST(Options, ExtraFlagsGoToTheCaller) {
    std::vector<std::string> seen;
    eng::ExtraFlags extra;
    extra.names = {"--mine"};
    // The reason is written even when the value is accepted; the first parse below still succeeds,
    // so the return value decides and not the text.
    extra.read = [&seen](const std::string& flag, const std::string& value, std::string* why) {
        seen.push_back(flag + "=" + value);
        *why = "no thanks";
        return value != "bad";
    };
    // The second --mine takes the next word as its value although it looks like a flag, so
    // --screen is used up and hasScreen stays false.
    std::vector<const char*> args = {"pairlink", "--mine", "a", "--seed", "7", "--mine", "--screen"};
    Options o;
    std::string err;
    ASSERT_TRUE(eng::parseOptions(static_cast<int>(args.size()), args.data(), &o, &err, &extra)) << err;
    EXPECT_EQ(seen, (std::vector<std::string>{"--mine=a", "--mine=--screen"}));
    EXPECT_EQ(o.seed, 7u);
    EXPECT_FALSE(o.hasScreen);

    args = {"pairlink", "--mine", "bad"};
    EXPECT_FALSE(eng::parseOptions(static_cast<int>(args.size()), args.data(), &o, &err, &extra));
    EXPECT_EQ(err, "no thanks");
    // With no word left the refusal is the parser's own message, not the reader's "no thanks".
    args = {"pairlink", "--mine"};
    EXPECT_FALSE(eng::parseOptions(static_cast<int>(args.size()), args.data(), &o, &err, &extra));
    EXPECT_NE(err.find("needs a value"), std::string::npos);
}

}  // namespace

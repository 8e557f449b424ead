#include "engine/driver/Options.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Clock.h"

using eng::Options;

namespace {

bool parse(std::vector<const char*> args, Options* o, std::string* err = nullptr) {
    args.insert(args.begin(), "pairlink");
    std::string e;
    return eng::parseOptions(static_cast<int>(args.size()), args.data(), o, err ? err : &e);
}

TEST(Options, EveryFlagIsRead) {
    Options o;
    ASSERT_TRUE(parse({"--driver", "-",          "--data-dir",   "/tmp/d",
                       "--seed",   "4294967295", "--now",        "2024-02-29T23:59:59",
                       "--screen", "1080x2400",  "--backend",    "sdl",
                       "--host",   "script",     "--ads",        "fail",
                       "--mode",   "6",          "--config-url", "https://example.org/c"},
                      &o));
    EXPECT_TRUE(o.driver);
    EXPECT_EQ(o.driverFile, "-");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_TRUE(o.hasSeed);
    EXPECT_EQ(o.seed, 4294967295u);
    int64_t expect = 0;
    ASSERT_TRUE(eng::parseLocalDateTime("2024-02-29T23:59:59", &expect));
    EXPECT_TRUE(o.hasNow);
    EXPECT_EQ(o.nowSeconds, expect);
    EXPECT_EQ(o.screenW, 1080);
    EXPECT_EQ(o.screenH, 2400);
    EXPECT_EQ(o.backend, Options::Backend::SDL);
    EXPECT_EQ(o.host, Options::Host::SCRIPT);
    EXPECT_EQ(o.ads, Options::Ads::FAIL);
    EXPECT_TRUE(o.hasMode);
    EXPECT_EQ(o.mode, 6);
    EXPECT_EQ(o.configUrl, "https://example.org/c");

    Options d;
    ASSERT_TRUE(parse({}, &d));
    EXPECT_FALSE(d.driver);
    EXPECT_EQ(d.screenW, 720);
    EXPECT_EQ(d.screenH, 1280);
    EXPECT_EQ(d.backend, Options::Backend::DEFAULT);
    EXPECT_EQ(d.ads, Options::Ads::READY);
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
        {"--host", "jni"},
        {"--ads", "maybe"},
        {"--mode", "11"},
        {"--mode", "-1"},
        {"--driver", ""},
        {"--config-url", "file:///etc/passwd"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(args[0] + std::string(" ") + (args.size() > 1 ? args[1] : ""));
        Options o;
        o.screenW = 1;  // untouched on failure
        std::string err;
        EXPECT_FALSE(parse(args, &o, &err));
        EXPECT_FALSE(err.empty());
        EXPECT_EQ(o.screenW, 1);
    }
}

}  // namespace

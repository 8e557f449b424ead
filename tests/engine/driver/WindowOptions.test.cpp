// The window's flags: font, scripted screenshot and quit.
#include <gtest/gtest.h>

#include <vector>

#include "engine/driver/Options.h"

using eng::Options;

namespace {

// Puts the program name in the place of argv[0] on a private copy of the list; here the caller
// must supply err.
bool parse(std::vector<const char*> args, Options* o, std::string* err) {
    args.insert(args.begin(), "pairlink");
    return eng::parseOptions(static_cast<int>(args.size()), args.data(), o, err);
}

TEST(WindowOptions, FontScreenshotAndQuitAreRead) {
    Options o;
    std::string err;
    // --screenshot-after takes two words, the count and the file, so 180 and menu.png both belong
    // to it and parsing goes on at --quit-after.
    ASSERT_TRUE(parse({"--font", "/f.ttf", "--screenshot-after", "180", "menu.png", "--quit-after", "200",
                       "--screen", "1080x2400"},
                      &o, &err))
        << err;
    EXPECT_EQ(o.font, "/f.ttf");
    EXPECT_EQ(o.screenshotAfter, 180);
    EXPECT_EQ(o.screenshotFile, "menu.png");
    EXPECT_EQ(o.quitAfter, 200);
    EXPECT_TRUE(o.hasScreen);

    Options d;
    ASSERT_TRUE(parse({}, &d, &err));
    EXPECT_FALSE(d.hasScreen);
    // 0 means the flag was not given, which fits with an explicit 0 being refused below.
    EXPECT_EQ(d.screenshotAfter, 0);
    EXPECT_EQ(d.quitAfter, 0);
}

TEST(WindowOptions, MalformedValuesAreRefused) {
    // The rows cover one or both values missing, counts below 1 or not numeric, and a picture name
    // ending in .jpg where .png is accepted above.
    const std::vector<std::vector<const char*>> bad = {
        {"--screenshot-after"},
        {"--screenshot-after", "10"},
        {"--screenshot-after", "0", "a.png"},
        {"--screenshot-after", "x", "a.png"},
        {"--screenshot-after", "10", "a.jpg"},
        {"--quit-after", "0"},
        {"--quit-after", "-3"},
        {"--quit-after"},
        {"--font", ""},
    };
    for (const auto& args : bad) {
        Options o;
        std::string err;
        EXPECT_FALSE(parse(args, &o, &err)) << args[0];
        EXPECT_FALSE(err.empty());
    }
}

}  // namespace

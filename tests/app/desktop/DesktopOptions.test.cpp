/*
 * Passes argument lists to parseDesktopOptions through a small helper and checks the resulting
 * fields, the defaults, and that bad input is refused with a message.
 */
#include "app/desktop/DesktopOptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

bool parse(std::vector<const char*> args, DesktopOptions* o, std::string* err) {
    // Parsing expects the program name in front, as in argv. The vector is taken by value, so the
    // insert leaves the caller's list alone.
    args.insert(args.begin(), "pairlink");
    return parseDesktopOptions(static_cast<int>(args.size()), args.data(), o, err);
}

TEST(DesktopOptions, HostAndGameFlagsAreReadBesideTheEngineOnes) {
    DesktopOptions o;
    std::string err;
    // Flags for the host, the game and the engine are mixed on purpose: one call has to sort them
    // into `o`, `o.game` and `o.engine`.
    ASSERT_TRUE(parse({"--host", "script", "--ads", "fail", "--driver", "-", "--mode", "6", "--config-url",
                       "https://example.org/c", "--config-fallback-url", "http://f.example/", "--privacy-url",
                       "https://p.example/", "--terms-url", "https://t.example/", "--seed", "9"},
                      &o, &err))
        << err;
    EXPECT_EQ(o.host, DesktopOptions::Host::SCRIPT);
    EXPECT_EQ(o.ads, DesktopOptions::Ads::FAIL);
    EXPECT_TRUE(o.game.hasMode);
    EXPECT_EQ(o.game.mode, 6);
    EXPECT_EQ(o.game.configUrl, "https://example.org/c");
    EXPECT_EQ(o.game.configFallbackUrl, "http://f.example/");
    EXPECT_EQ(o.game.privacyUrl, "https://p.example/");
    EXPECT_EQ(o.game.termsUrl, "https://t.example/");
    EXPECT_TRUE(o.engine.driver);
    EXPECT_EQ(o.engine.seed, 9u);

    DesktopOptions d;
    // An empty list still carries the program name, so this shows the plain defaults.
    ASSERT_TRUE(parse({}, &d, &err));
    EXPECT_EQ(d.host, DesktopOptions::Host::DEFAULT);
    EXPECT_EQ(d.ads, DesktopOptions::Ads::READY);
    EXPECT_FALSE(d.game.hasMode);
    EXPECT_TRUE(d.game.configUrl.empty());
}

TEST(DesktopOptions, MalformedValuesAreRefusedWithAReason) {
    // Covers unknown words, modes out of range on both sides, a missing value, URLs that are
    // neither http nor https, a non-numeric seed and an unknown flag.
    const std::vector<std::vector<const char*>> bad = {
        {"--host", "jni"},
        {"--ads", "maybe"},
        {"--mode", "11"},
        {"--mode", "-1"},
        {"--mode"},
        {"--config-url", "file:///etc/passwd"},
        {"--terms-url", "javascript:alert(1)"},
        {"--seed", "x"},
        {"--bogus"},
    };
    for (const auto& args : bad) {
        // Two rows hold a flag alone, so `args[1]` is read only when it exists.
        SCOPED_TRACE(args[0] + std::string(" ") + (args.size() > 1 ? args[1] : ""));
        DesktopOptions o;
        o.game.mode = 4;  // untouched on failure
        std::string err;
        EXPECT_FALSE(parse(args, &o, &err));
        EXPECT_FALSE(err.empty());
        EXPECT_EQ(o.game.mode, 4);
    }
}

}  // namespace

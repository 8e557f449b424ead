// The asset font: the glyphs a player mixes up in captions ("LINK THE TWO 2S",
// "TIME 01:08", scores) differ in enough dots to read apart at any scale.
#include "tools/assetgen/Font.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace assetgen;

TEST(AssetFont, LookalikeGlyphsDifferInManyDots) {
    // 1/I were 2 dots apart and 0/O 3: at caption sizes they read as each other.
    const char* pairs[] = {"5S", "0O", "1I", "8B", "2Z", "0D", "6G", "1L", "7T"};
    for (const char* p : pairs) {
        SCOPED_TRACE(std::string(p, 2));
        int d = font::glyphDifference(p[0], p[1]);
        ASSERT_GE(d, 0) << "a glyph is missing";
        EXPECT_GE(d, 5);
    }
}

TEST(AssetFont, EveryCaptionCharacterHasAGlyph) {
    for (char c : std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ :./-+!?%"))
        EXPECT_TRUE(font::hasGlyph(c)) << c;
    EXPECT_EQ(font::glyphDifference('A', '~'), -1);
}

}  // namespace

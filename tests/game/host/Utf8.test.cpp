/*
 * Checks that utf8::sanitize puts one U+FFFD in place of each byte it rejects, and that
 * utf8::toUtf16 encodes valid text and invalid bytes alike.
 */
#include "game/host/Utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, InvalidBytesBecomeReplacementCharacters) {
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain ascii", "plain ascii"},
        {"é中🎉", "é中🎉"},
        {"a\xff"
         "b",
         "a" + r + "b"},
        {"\xC0\xAF", r + r},                  // overlong '/'
        {"\xED\xA0\x80", r + r + r},          // a lone surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
        {"\xE4\xB8", r + r},                  // cut short
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8::sanitize(c.in), c.out) << c.in;
}

TEST(Utf8, Utf16UsesSurrogatePairsOutsideTheBmp) {
    // U+1F389 lies 0xF389 above 0x10000, which splits into 0xD83C and 0xDF89.
    EXPECT_EQ(utf8::toUtf16("a中🎉\xff"), (std::u16string{u'a', u'\u4e2d', 0xD83C, 0xDF89, 0xFFFD}));
}

}  // namespace

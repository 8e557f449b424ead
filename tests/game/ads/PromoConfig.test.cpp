/*
 * Feeds hand-written JSON text to PromoConfig::parse and checks what it fills in, what it skips
 * and what it refuses. A document stands or falls on its frame: four leading elements, of which
 * the second to fourth are rows of integers. The entries after them are judged one by one, so a
 * bad entry is counted in skippedEntries while parse still succeeds. The last test covers the two
 * address checks on their own. The cases run in memory, without a server or the game fixture.
 */
#include "game/ads/PromoConfig.h"

#include <gtest/gtest.h>

#include "tests/game/ads/PromoFixture.h"

using promotest::doc;

namespace {

// Surplus values are tolerated: the trailing 99 of the version row does not reach remoteInts, the
// leading 9 of the promo row is not taken as an id, and the second entry has a seventh field yet
// still counts as an app.
TEST(PromoConfig, ReadsAWellFormedDocument) {
    const std::string text =
        "[\"x\", [7, 1, 50, 20, 3, 40, 99], [9, 1001, 0, 1002, -4, 1003], [0, 0, 2001, 0, 0, 0],"
        " [1001, 5, \"market://details?id=a\", \"http://h/f.png\", \"https://h/i.png\", \"r\"],"
        " [1002, 0, \"m\", \"f\", \"i\", \"\", \"extra\"]]";
    PromoConfig c;
    std::string why;
    ASSERT_TRUE(PromoConfig::parse(text, &c, &why)) << why;
    EXPECT_EQ(c.version, 7);
    EXPECT_EQ(c.remoteInts, (std::vector<int>{1, 50, 20, 3, 40}));
    // Zeros and negatives drop out and the rest move up.
    EXPECT_EQ(c.promoList, (std::vector<int>{1001, 1002, 1003}));
    EXPECT_EQ(c.moreGameList, (std::vector<int>{2001}));
    ASSERT_EQ(c.apps.size(), 2u);
    EXPECT_EQ(c.apps[0].appID, 1001);
    EXPECT_EQ(c.apps[0].reserved, 5);
    EXPECT_EQ(c.apps[0].urlMarket, "market://details?id=a");
    EXPECT_EQ(c.apps[0].urlPicFull, "http://h/f.png");
    EXPECT_EQ(c.apps[0].urlIcon, "https://h/i.png");
    EXPECT_EQ(c.apps[0].urlReserved, "r");
    EXPECT_EQ(c.skippedEntries, 0);
}

// What servers really send: a UTF-8 byte-order mark first, and anything at all as
// the first element (it is not read), nested up to the cap.
TEST(PromoConfig, AcceptsAByteOrderMarkAndAnyFirstElement) {
    // Version 4 and five positive promo ids show that the rows are still found in their places
    // after a mark or a deep first element.
    const std::string rows = "[4,1,1,1,1,1],[0,1,2,3,4,5],[0,1,2,3,4,5]";
    const std::string bom = "\xEF\xBB\xBF";
    // The last case sits exactly on the nesting cap: the root array is one level and the 31
    // brackets inside it bring the depth to 32.
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"a byte-order mark", bom + "[0," + rows + "]"},
        {"an object nested two levels first", "[{\"a\":{\"b\":{\"c\":1}}}," + rows + "]"},
        {"a mark and a deep first element",
         bom + "[" + std::string(31, '[') + std::string(31, ']') + "," + rows + "]"},
    };
    for (const Case& c : cases) {
        PromoConfig out;
        std::string why;
        EXPECT_TRUE(PromoConfig::parse(c.text, &out, &why)) << c.what << ": " << why;
        EXPECT_EQ(out.version, 4) << c.what;
        EXPECT_EQ(out.promoList.size(), 5u) << c.what;
    }
    // The mark only counts at the very start.
    PromoConfig out;
    std::string why;
    EXPECT_FALSE(PromoConfig::parse(" " + bom + "[0," + rows + "]", &out, &why));
    EXPECT_FALSE(PromoConfig::parse(bom + bom + "[0," + rows + "]", &out, &why));
}

TEST(PromoConfig, RefusesEveryDocumentOutsideTheFrame) {
    // These rows are valid, so a case built on them fails for its own defect. The cut-short case
    // keeps 20 characters and stops inside the second row. The cap case puts 32 brackets inside
    // the root, 33 levels in all, one more than the deepest document accepted above.
    const std::string rows = "[1,1,1,1,1,1],[0,1,2,3,4,5],[0,1,2,3,4,5]";
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"garbage bytes", std::string("\x89PNG\r\n\x1a\n\0\0\xff", 12)},
        {"a portal page", "<html><body>Log in to the Wi-Fi</body></html>"},
        {"cut short", "[0," + rows.substr(0, 20)},
        {"an object root", "{\"a\":[1,2,3]}"},
        {"a number root", "42"},
        {"three elements", "[0,[1,1,1,1,1,1],[0,1,2,3,4,5]]"},
        {"short version row", "[0,[1,1,1,1,1],[0,1,2,3,4,5],[0,1,2,3,4,5]]"},
        {"a string in a row", "[0,[1,1,1,1,1,\"1\"],[0,1,2,3,4,5],[0,1,2,3,4,5]]"},
        {"a fraction in a row", "[0,[1,1,1,1,1,1],[0,1,2.5,3,4,5],[0,1,2,3,4,5]]"},
        {"past int", "[0,[1,1,1,1,1,1],[0,1,2,3,4,5],[0,1,2,3,4,5000000000]]"},
        {"row not an array", "[0,[1,1,1,1,1,1],7,[0,1,2,3,4,5]]"},
        {"nested past the cap in the first element",
         "[" + std::string(32, '[') + std::string(32, ']') + "," + rows + "]"},
        {"nested very deep", std::string(100000, '[') + std::string(100000, ']')},
        {"text after the array", "[0," + rows + "] x"},
        {"two documents", "[0," + rows + "][0," + rows + "]"},
        {"bad UTF-8", "[\"\xc3\x28\"," + rows + "]"},
        {"larger than 64 KiB", "[0," + rows + ",\"" + std::string(70000, 'a') + "\"]"},
    };
    for (const Case& c : cases) {
        PromoConfig out;
        // Set before the call so that the check below can tell whether a refused document left the
        // caller's object as it was. A caller can then keep its earlier configuration when parse
        // returns false.
        out.version = 123;
        std::string why;
        EXPECT_FALSE(PromoConfig::parse(c.text, &out, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        EXPECT_EQ(out.version, 123) << c.what << ": the output changed";
    }
}

TEST(PromoConfig, SkipsMalformedEntriesAndCapsTheirNumber) {
    // A complete frame with the root array left open: each entry brings its own leading comma, and
    // the closing bracket goes on last.
    const std::string head = "[0,[3,0,0,0,0,0],[0,1,0,0,0,0],[0,0,0,0,0,0]";
    auto entry = [](const std::string& s) { return "," + s; };
    std::string text = head;
    text += entry("[1,0,\"m\",\"f\",\"i\",\"r\"]");          // good
    text += entry("[2,0,\"m\",\"f\",\"i\"]");                // five fields
    text += entry("[\"3\",0,\"m\",\"f\",\"i\",\"r\"]");      // id a string
    text += entry("[4,0,5,\"f\",\"i\",\"r\"]");              // link a number
    // The doubled backslash passes the escape on to the JSON reader, so the text itself holds no
    // NUL; one appears when the string is decoded.
    text += entry("[5,0,\"m\\u0000x\",\"f\",\"i\",\"r\"]");  // NUL inside
    text += entry("[6,0,\"m\\nx\",\"f\",\"i\",\"r\"]");      // control byte
    // One byte over the 2048 that the entry with id 10 reaches exactly.
    text += entry("[7,0,\"" + std::string(2049, 'm') + "\",\"f\",\"i\",\"r\"]");
    text += entry("{\"id\":8}");
    text += entry("9");
    text += entry("[10,0,\"" + std::string(2048, 'm') + "\",\"f\",\"i\",\"r\"]");  // at the limit
    text += "]";
    PromoConfig c;
    std::string why;
    ASSERT_TRUE(PromoConfig::parse(text, &c, &why)) << why;
    // Ids 1 and 10 survive, in document order. The other eight are six faulty arrays, the object
    // and the bare number.
    ASSERT_EQ(c.apps.size(), 2u);
    EXPECT_EQ(c.apps[0].appID, 1);
    EXPECT_EQ(c.apps[1].appID, 10);
    EXPECT_EQ(c.skippedEntries, 8);

    std::string many = head;
    // Ids run from 0 to 99 and the first 64 fill the list, so the last one kept is 63 and the
    // other 36 count as skipped although they are well formed. Id 0 is accepted here, while a zero
    // in the promo row drops out.
    for (int i = 0; i < 100; ++i) many += entry("[" + std::to_string(i) + ",0,\"m\",\"f\",\"i\",\"r\"]");
    many += "]";
    // c still holds two apps and a skip count of 8 from the parse above, so the exact totals below
    // also show that parse replaces old contents instead of adding to them.
    ASSERT_TRUE(PromoConfig::parse(many, &c, &why)) << why;
    EXPECT_EQ(c.apps.size(), PromoConfig::kMaxEntries);
    EXPECT_EQ(c.apps.back().appID, 63);
    EXPECT_EQ(c.skippedEntries, 36);
}

TEST(PromoConfig, StoreLinksAndPictureAddressesAreChecked) {
    struct Case {
        std::string link;
        // The expected answers of the two checks. A market link passes as a store link but not as
        // a picture address, and the letter case of the scheme does not matter.
        bool store, picture;
    } cases[] = {
        {"market://details?id=com.qz.game", true, false},
        {"MARKET://details?id=x", true, false},
        {"https://play.google.com/store/apps/details?id=x", true, true},
        {"http://example.org/x.png", true, true},
        {"", false, false},
        {"intent://scan/#Intent;scheme=zxing;end", false, false},
        {"javascript:alert(1)", false, false},
        {"file:///sdcard/x", false, false},
        {"market://details?id=a b", false, false},
        {"market://details?id=a\nb", false, false},
        {"market://details?id=\x7f", false, false},
        {"https://x/" + std::string(2040, 'a'), false, false},
        {"https://x/" + std::string(2030, 'a'), true, true},
        {"market:", true, false},
    };
    // The length limit covers the whole address: the 10 characters of the prefix plus 2040 make
    // 2050 and fail both checks, while 10 plus 2030 make 2040 and pass. Messages are cut to 60
    // characters to keep such failures readable.
    for (const Case& c : cases) {
        EXPECT_EQ(isSafeStoreLink(c.link), c.store) << c.link.substr(0, 60);
        EXPECT_EQ(isSafePictureUrl(c.link), c.picture) << c.link.substr(0, 60);
    }
}

}  // namespace

/*
 * Runs name lookup, writing and remembered lookups of the shared eng::FileUtils against real
 * files. The fixture gives each test a new temporary directory as resource root with a writable
 * path beneath it. It resets the singleton on both sides of a test, because search paths and
 * remembered results would otherwise carry over. Tests make their subdirectories first, then put
 * files, add search paths and compare resolved paths.
 */
#include "engine/assets/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/assets/SafeWrite.h"

namespace {

struct FileUtilsTest : ::testing::Test {
    std::string dir;
    eng::FileUtils& fu = eng::FileUtils::getInstance();
    void SetUp() override {
        // mkdtemp fills in the X's in place, so the template has to be a writable array.
        char tmpl[] = "/tmp/pl_fu_XXXXXX";
        dir = mkdtemp(tmpl);
        fu.reset();
        fu.setResourceRoot(dir);
        // Neither level exists yet, which lets the writable path test show that they get created.
        fu.setWritablePath(dir + "/data/nested");
    }
    void TearDown() override {
        fu.reset();
        std::string cmd = "rm -rf '" + dir + "'";
        (void)system(cmd.c_str());
    }
    // The parent directory must already exist. A failed ASSERT here returns from this helper only,
    // so the calling test carries on.
    void put(const std::string& rel, const std::string& body) {
        ASSERT_TRUE(fu.writeStringToFile(body, dir + "/" + rel));
    }
};

TEST_F(FileUtilsTest, SearchPathsResolveInOrderAndShortNamesRoundTrip) {
    ASSERT_EQ(0, system(("mkdir -p '" + dir + "/res/sound' '" + dir + "/extra/sound'").c_str()));
    put("res/sound/a.mp3", "res");
    put("extra/sound/a.mp3", "extra");
    put("top.txt", "root");
    // Relative search paths count from the resource root, and the one added first wins while both
    // hold sound/a.mp3.
    fu.addSearchPath("res");
    fu.addSearchPath("extra");

    std::string full = fu.fullPathForFilename("sound/a.mp3");
    EXPECT_EQ(dir + "/res/sound/a.mp3", full);
    EXPECT_EQ("res", fu.getStringFromFile("sound/a.mp3"));
    EXPECT_EQ("sound/a.mp3", fu.shortNameForPath(full));
    // No added path holds top.txt, so this shows that the root itself is still searched.
    EXPECT_EQ("top.txt", fu.shortNameForPath(fu.fullPathForFilename("top.txt")));
    EXPECT_EQ("/elsewhere/x", fu.shortNameForPath("/elsewhere/x"));

    // Passing true puts the path in front even though it was added before, and the answer
    // remembered from res must give way.
    fu.addSearchPath("extra", true);
    EXPECT_EQ("extra", fu.getStringFromFile("sound/a.mp3"));
    EXPECT_EQ("", fu.fullPathForFilename("sound/missing.mp3"));
    EXPECT_FALSE(fu.isFileExist(""));
    EXPECT_FALSE(fu.isFileExist("sound"));  // a directory is not a file
}

TEST_F(FileUtilsTest, WritablePathIsCreatedAndEndsWithSlash) {
    EXPECT_EQ(dir + "/data/nested/", fu.getWritablePath());
    EXPECT_TRUE(fu.writeStringToFile("x", fu.getWritablePath() + "f"));
    EXPECT_FALSE(fu.writeStringToFile("x", dir + "/no/such/dir/f"));
}

// Lookups are remembered, but a file the engine writes (a download saved into an earlier
// search path) still wins over the one found before, and a name not found is looked up again.
TEST_F(FileUtilsTest, RememberedLookupsGiveWayToFilesWrittenLater) {
    ASSERT_EQ(0, system(("mkdir -p '" + dir + "/dl/sound' '" + dir + "/res/sound'").c_str()));
    fu.addSearchPath("dl");
    fu.addSearchPath("res");
    // The two writers take path and body in different orders; captureless lambdas give them one
    // signature.
    struct Writer {
        const char* how;
        bool (*write)(const std::string& path, const std::string& body);
    } writers[] = {
        {"writeStringToFile",
         [](const std::string& p, const std::string& b) {
             return eng::FileUtils::getInstance().writeStringToFile(b, p);
         }},
        {"writeFileSafely",
         [](const std::string& p, const std::string& b) { return eng::writeFileSafely(p, b, "test"); }},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.how);
        // A name per writer keeps the first round's download from answering the second.
        std::string name = std::string("sound/") + w.how + ".mp3";
        put("res/" + name, "built-in");
        EXPECT_EQ(dir + "/res/" + name, fu.fullPathForFilename(name));
        EXPECT_EQ(dir + "/res/" + name, fu.fullPathForFilename(name));  // remembered
        ASSERT_TRUE(w.write(dir + "/dl/" + name, "downloaded"));
        EXPECT_EQ(dir + "/dl/" + name, fu.fullPathForFilename(name));
        EXPECT_EQ("downloaded", fu.getStringFromFile(name));
    }
    // Not found is not remembered: a file that shows up by any means is found next time.
    EXPECT_EQ("", fu.fullPathForFilename("sound/late.mp3"));
    // Plain fopen bypasses the engine, so no engine write could have cleared a remembered miss.
    FILE* f = fopen((dir + "/res/sound/late.mp3").c_str(), "wb");
    ASSERT_TRUE(f);
    fclose(f);
    EXPECT_EQ(dir + "/res/sound/late.mp3", fu.fullPathForFilename("sound/late.mp3"));
    // A new root forgets too.
    fu.setResourceRoot(dir + "/dl");
    // The file still exists under res, so a remembered path would show up here.
    EXPECT_EQ("", fu.fullPathForFilename("sound/late.mp3"));
}

}  // namespace

#include "engine/assets/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct FileUtilsTest : ::testing::Test {
    std::string dir;
    eng::FileUtils& fu = eng::FileUtils::getInstance();
    void SetUp() override {
        char tmpl[] = "/tmp/pl_fu_XXXXXX";
        dir = mkdtemp(tmpl);
        fu.reset();
        fu.setResourceRoot(dir);
        fu.setWritablePath(dir + "/data/nested");
    }
    void TearDown() override {
        fu.reset();
        std::string cmd = "rm -rf '" + dir + "'";
        (void)system(cmd.c_str());
    }
    void put(const std::string& rel, const std::string& body) {
        ASSERT_TRUE(fu.writeStringToFile(body, dir + "/" + rel));
    }
};

TEST_F(FileUtilsTest, SearchPathsResolveInOrderAndShortNamesRoundTrip) {
    ASSERT_EQ(0, system(("mkdir -p '" + dir + "/res/sound' '" + dir + "/extra/sound'").c_str()));
    put("res/sound/a.mp3", "res");
    put("extra/sound/a.mp3", "extra");
    put("top.txt", "root");
    fu.addSearchPath("res");
    fu.addSearchPath("extra");

    std::string full = fu.fullPathForFilename("sound/a.mp3");
    EXPECT_EQ(dir + "/res/sound/a.mp3", full);
    EXPECT_EQ("res", fu.getStringFromFile("sound/a.mp3"));
    EXPECT_EQ("sound/a.mp3", fu.shortNameForPath(full));
    EXPECT_EQ("top.txt", fu.shortNameForPath(fu.fullPathForFilename("top.txt")));
    EXPECT_EQ("/elsewhere/x", fu.shortNameForPath("/elsewhere/x"));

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

}  // namespace

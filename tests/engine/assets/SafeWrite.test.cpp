/*
 * Tests that a safe write either replaces a file completely or leaves the old content in place.
 * The bytes go to a ".tmp" file beside the target, which a commit renames over it; a failed commit
 * must remove that file again. Results are read back with plain streams rather than engine code.
 */
#include "engine/assets/SafeWrite.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SafeWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/pairlink-safewrite-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string dir;
};

TEST_F(SafeWriteTest, ReplacesWholeOrKeepsTheOldFile) {
    const std::string p = dir + "/config_1006.json";
    ASSERT_TRUE(eng::writeFileSafely(p, "first", "test"));
    EXPECT_EQ(slurp(p), "first");
    // The embedded zero byte shows that the content is written by length, not as a C string.
    ASSERT_TRUE(eng::writeFileSafely(p, std::string("se\0cond", 7), "test"));
    EXPECT_EQ(slurp(p), std::string("se\0cond", 7));

    // A write that went wrong half-way leaves the old file and no temporary one.
    FILE* f = eng::beginSafeWrite(p);
    ASSERT_NE(f, nullptr);
    fputs("half", f);
    // Passing false reports that writing failed, so the commit must discard the temporary file and
    // return false itself.
    EXPECT_FALSE(eng::commitSafeWrite(f, p, false, "test"));
    EXPECT_EQ(slurp(p), std::string("se\0cond", 7));
    EXPECT_FALSE(std::filesystem::exists(p + ".tmp"));

    // A place that cannot take the file.
    EXPECT_FALSE(eng::writeFileSafely(dir + "/no/such/dir/x", "data", "test"));
    EXPECT_FALSE(eng::writeFileSafely("", "data", "test"));
    // A directory in the way of the rename.
    std::filesystem::create_directory(dir + "/taken");
    std::filesystem::create_directory(dir + "/taken/inside");
    // A file cannot be renamed over a directory, so this fails after the data was written.
    EXPECT_FALSE(eng::writeFileSafely(dir + "/taken", "data", "test"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/taken.tmp"));
}

}  // namespace

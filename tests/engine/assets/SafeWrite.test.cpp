#include "engine/assets/SafeWrite.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/base/Log.h"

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
    ASSERT_TRUE(eng::writeFileSafely(p, std::string("se\0cond", 7), "test"));
    EXPECT_EQ(slurp(p), std::string("se\0cond", 7));

    // A write that went wrong half-way leaves the old file and no temporary one.
    FILE* f = eng::beginSafeWrite(p);
    ASSERT_NE(f, nullptr);
    fputs("half", f);
    EXPECT_FALSE(eng::commitSafeWrite(f, p, false, "test"));
    EXPECT_EQ(slurp(p), std::string("se\0cond", 7));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()),
              1)
        << "a temporary file was left";

    // A place that cannot take the file.
    EXPECT_FALSE(eng::writeFileSafely(dir + "/no/such/dir/x", "data", "test"));
    EXPECT_FALSE(eng::writeFileSafely("", "data", "test"));
    // A directory in the way of the rename.
    std::filesystem::create_directory(dir + "/taken");
    std::filesystem::create_directory(dir + "/taken/inside");
    EXPECT_FALSE(eng::writeFileSafely(dir + "/taken", "data", "test"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()),
              2)
        << "a temporary file was left";
}

// A save that keeps failing is said once, not at every save point; once one
// works again, that is said, and the next failure is said again.
TEST_F(SafeWriteTest, AFailureIsSaidOnceUntilAWriteWorks) {
    std::vector<std::string> lines;
    eng::LogSink old = eng::setLogSink([&](const std::string& l) { lines.push_back(l); });
    const std::string p = dir + "/later/config_1006.json";
    EXPECT_FALSE(eng::writeFileSafely(p, "a", "test"));
    EXPECT_FALSE(eng::writeFileSafely(p, "b", "test"));
    std::filesystem::create_directory(dir + "/later");
    EXPECT_TRUE(eng::writeFileSafely(p, "c", "test"));
    std::filesystem::remove_all(dir + "/later");
    EXPECT_FALSE(eng::writeFileSafely(p, "d", "test"));
    eng::setLogSink(old);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              "test: cannot save " + p +
                  ": no temporary file can be made beside it (No such file or directory); the previous "
                  "file is kept (said once until a save works)");
    EXPECT_EQ(lines[1], "test: " + p + " saved again");
    EXPECT_EQ(lines[2], lines[0]);
}

}  // namespace

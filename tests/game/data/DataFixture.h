// Shared set-up for the player-data tests: a fresh temp writable directory, a
// fixed local clock, captured log lines and the store back at process start.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "game/data/uiData.h"
#include "game/data/uiDataTime.h"
#include "game/data/uiRms.h"

// Swaps process-wide state for test-local versions and puts it back, since the code under test
// reaches the generator, clock, log sink, writable path and uiData through globals. SetUp
// redirects the path before resetting the store; TearDown resets the store again, then restores
// the saved generator, sink and path. The remaining helpers move the clock, read or patch file
// bytes and search the captured log.
class DataTest : public ::testing::Test {
protected:
    void SetUp() override {
        randomBefore_ = eng::Random::shared();
        // mkdtemp overwrites the six X characters in place, so this has to be a writable array,
        // not a pointer to a literal.
        char tmpl[] = "/tmp/pairlink_data_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        oldWritable_ = eng::FileUtils::getInstance().getWritablePath();
        eng::FileUtils::getInstance().setWritablePath(dir_);
        setNow("2024-03-01T10:00:00");
        // The sink captures this, so it must be replaced before the fixture is destroyed, which
        // TearDown does.
        oldSink_ = eng::setLogSink([this](const std::string& l) { logs_.push_back(l); });
        uiData::resetForTests();
    }
    void TearDown() override {
        uiData::resetForTests();
        eng::setLogSink(oldSink_);
        eng::Clock::set(nullptr);
        eng::FileUtils::getInstance().setWritablePath(oldWritable_);
        eng::Random::shared() = randomBefore_;
        std::string cmd = "rm -rf '" + dir_ + "'";
        if (system(cmd.c_str()) != 0) ADD_FAILURE() << "could not remove " << dir_;
    }

    // Parsed seconds become milliseconds for the clock. A text that fails to parse leaves the
    // previous clock in place.
    void setNow(const char* local) {
        int64_t s = 0;
        ASSERT_TRUE(eng::parseLocalDateTime(local, &s)) << local;
        eng::Clock::set(std::make_unique<eng::ManualClock>(s * 1000));
    }
    std::string savePath() const { return dir_ + "/engine_ui_rms_db"; }
    // A file that cannot be opened gives an empty string, just as an empty file does.
    std::string readFile(const std::string& p) const {
        std::string out;
        if (FILE* f = fopen(p.c_str(), "rb")) {
            char buf[4096];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
            fclose(f);
        }
        return out;
    }
    void writeFile(const std::string& p, const std::string& bytes) const {
        FILE* f = fopen(p.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        fclose(f);
    }
    // Lowest byte comes first: 2C 01 00 00 reads as 300. The unsigned char cast stops bytes of
    // 0x80 and up from sign-extending.
    static int32_t intAt(const std::string& bytes, size_t off) {
        uint32_t u = 0;
        for (int k = 3; k >= 0; --k) u = u << 8 | static_cast<unsigned char>(bytes.at(off + k));
        return static_cast<int32_t>(u);
    }
    static void putInt(std::string& bytes, size_t off, int32_t v) {
        uint32_t u = static_cast<uint32_t>(v);
        for (int k = 0; k < 4; ++k) bytes.at(off + k) = static_cast<char>(u >> (8 * k) & 0xff);
    }
    bool logged(const std::string& part) const {
        return std::any_of(logs_.begin(), logs_.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    std::string dir_;
    std::string oldWritable_;
    eng::LogSink oldSink_;
    eng::Random randomBefore_;
    std::vector<std::string> logs_;
};

// The test program's main. After every test it checks that the test left the
// process-wide state as it found it: a test that leaves the event journal on, a log
// sink, a replaced clock, another working directory or environment, or a moved random
// generator makes the tests after it depend on the order they run in. Such a test fails,
// and the state is put back so that the rest of the run is not affected.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/driver/Journal.h"
#include "host/script/ScriptHost.h"

extern char** environ;

namespace {

struct ProcessState {
    bool journalOn = false;
    eng::LogSink logSink;
    bool systemClock = true;
    std::string cwd;
    std::vector<std::string> env;
    eng::Random random;

    static ProcessState now() {
        ProcessState s;
        s.journalOn = eng::Journal::get().enabled();
        s.logSink = eng::setLogSink({});
        eng::setLogSink(s.logSink);
        s.systemClock = dynamic_cast<eng::SystemClock*>(&eng::Clock::get()) != nullptr;
        char buf[4096];
        if (getcwd(buf, sizeof buf)) s.cwd = buf;
        for (char** e = environ; e && *e; ++e) s.env.push_back(*e);
        std::sort(s.env.begin(), s.env.end());
        s.random = eng::Random::shared();
        return s;
    }
};

std::string nameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

class StateGuard : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { before_ = ProcessState::now(); }

    void OnTestEnd(const testing::TestInfo&) override {
        const ProcessState after = ProcessState::now();
        if (after.journalOn != before_.journalOn) {
            ADD_FAILURE() << "the test left the event journal " << (after.journalOn ? "on" : "off");
            eng::Journal::get().setEnabled(before_.journalOn);
        }
        if (static_cast<bool>(after.logSink) != static_cast<bool>(before_.logSink)) {
            ADD_FAILURE() << "the test left " << (after.logSink ? "a log sink set" : "no log sink");
        }
        eng::setLogSink(before_.logSink);
        if (after.systemClock != before_.systemClock) {
            ADD_FAILURE() << "the test left "
                          << (after.systemClock ? "the system clock" : "a clock of its own");
            if (before_.systemClock) eng::Clock::set(std::make_unique<eng::SystemClock>());
        }
        if (after.cwd != before_.cwd) {
            ADD_FAILURE() << "the test left the working directory at " << after.cwd;
            if (chdir(before_.cwd.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << before_.cwd;
        }
        if (after.env != before_.env) {
            std::vector<std::string> gone, added;
            std::set_difference(before_.env.begin(), before_.env.end(), after.env.begin(), after.env.end(),
                                std::back_inserter(gone));
            std::set_difference(after.env.begin(), after.env.end(), before_.env.begin(), before_.env.end(),
                                std::back_inserter(added));
            std::string what;
            for (const auto& e : added) what += " " + nameOf(e);
            what += gone.empty() ? "" : "; gone or changed from:";
            for (const auto& e : gone) what += " " + nameOf(e);
            ADD_FAILURE() << "the test left the environment changed: new or changed:" << what;
            for (const auto& e : added) unsetenv(nameOf(e).c_str());
            for (const auto& e : gone) setenv(nameOf(e).c_str(), e.substr(e.find('=') + 1).c_str(), 1);
        }
        if (after.random != before_.random) {
            ADD_FAILURE() << "the test left the shared random generator moved";
            eng::Random::shared() = before_.random;
        }
    }

    ProcessState before_;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
#ifdef __EMSCRIPTEN__
    // No threads, as in the page: the script host hands rewards over on the calling thread.
    ScriptHost::setThreadless(true);
#endif
    testing::UnitTest::GetInstance()->listeners().Append(new StateGuard);
    return RUN_ALL_TESTS();
}

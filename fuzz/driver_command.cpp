// Fuzz target: driver command lines against the real game (headless, virtual
// time). Every command line gets exactly one reply line: one JSON object with a
// boolean "ok", valid UTF-8. Counts that would only make a run slow are skipped.
#include <rapidjson/document.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/desktop/DesktopHost.h"
#include "app/desktop/DesktopOptions.h"
#include "engine/assets/FileUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/driver/Driver.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "game/app/GameEntry.h"
#include "game/host/HostService.h"
#include "host/script/ScriptHost.h"
#include "platform/headless/NullRenderer.h"
#include "platform/headless/RecordingAudio.h"

namespace {

// Global because the atexit handler is a lambda without captures and can reach only static
// storage. It is built before setUp registers the handler, so it is still alive when the handler
// runs.
std::string g_dataDir;

// Wires up the game once per process. Nothing here is undone between inputs, so game state carries
// over from one input to the next.
eng::Driver* setUp() {
    eng::setLogSink([](const std::string&) {});
    char dir[] = "/tmp/pairlink-fuzz-driver-XXXXXX";
    // mkdtemp replaces the X's in place, so dir has to be a writable array and holds the real path
    // afterwards.
    if (!mkdtemp(dir)) abort();
    g_dataDir = dir;
    atexit([] { std::filesystem::remove_all(g_dataDir); });
    eng::FileUtils& fu = eng::FileUtils::getInstance();
    fu.setResourceRoot(PAIRLINK_RES_ROOT);
    if (!fu.setWritablePath(dir)) abort();
    DesktopOptions opt;
    opt.engine.driver = true;
    opt.host = DesktopOptions::Host::SCRIPT;
    eng::Director* d = eng::Director::getInstance();
    d->setFrameSize(720, 1280);
    static eng::NullRenderer renderer;
    d->setRenderer(&renderer);
    eng::AudioEngine::getInstance()->setBackend(std::make_unique<eng::RecordingAudio>());
    auto clock = std::make_unique<eng::ManualClock>(int64_t{1714564800} * 1000);
    // Taken before the move below empties the unique_ptr; the driver needs the same clock that the
    // engine reads.
    eng::ManualClock* c = clock.get();
    eng::Clock::set(std::move(clock));
    setCurrentHost(makeDesktopHost(opt));
    setGameHostCommandHandler([](const std::vector<std::string>& args, eng::DriverReply& reply) {
        std::string error;
        if (!handleHostCommand(args, &error)) reply.fail(error);
    });
    static eng::Driver driver;
    driver.setClock(c);
    driver.setSecondTick(gameSecondTick);
    setGameClockThreadEnabled(false);
    static eng::Application* app = createGameApplication(opt.game);
    driver.setApplication(app);
    registerGameDriverCommands(driver);
    // Launching comes last, once the renderer, audio, clock, host and driver commands are in
    // place.
    app->applicationDidFinishLaunching();
    return &driver;
}

// Big counts only cost time: frames and clock ticks run one by one.
bool tooSlow(const std::string& line) {
    std::istringstream is(line);
    std::string cmd, arg;
    is >> cmd >> arg;
    if (cmd != "frames" && cmd != "advance-time" && cmd != "wait-http") return false;
    double v = strtod(arg.c_str(), nullptr);
    // Written as a negated test so that NaN counts as too slow as well. "frames 400" runs and
    // "frames 401" is skipped; a missing or non-numeric argument reads as 0 and runs.
    return !(v <= 400);
}

void checkReply(const std::string& reply) {
    if (reply.find('\n') != std::string::npos) abort();
    rapidjson::Document d;
    d.Parse<rapidjson::kParseValidateEncodingFlag>(reply.c_str(), reply.size());
    // The order matters: rapidjson asserts on a member lookup in a non-object and on d["ok"] when
    // that member is missing.
    if (d.HasParseError() || !d.IsObject() || !d.HasMember("ok") || !d["ok"].IsBool()) abort();
    // A failed command must also say why, in a string "error".
    if (!d["ok"].GetBool() && !(d.HasMember("error") && d["error"].IsString())) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static eng::Driver* driver = setUp();
    std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (tooSlow(line)) continue;
        std::string reply = driver->execute(line);
        // Blank lines and comments give no reply; everything else exactly one object.
        if (!reply.empty()) checkReply(reply);
    }
    return 0;
}

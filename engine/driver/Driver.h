// The automation driver: one command per line in, one JSON reply per command
// out, with virtual time (each frame is exactly 1/60 s on a ManualClock).
// The protocol is documented in docs/driver.md. The engine part here knows
// nothing of the game; the game adds its commands through addCommand.
#pragma once
#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Types.h"
#include "engine/platform/RunLoop.h"

namespace eng {

class Application;
class DirectorObserver;
class ManualClock;
class Node;

// The reply being built for one command: {"ok":true, extra keys…} or
// {"ok":false,"error":"…"}. Keys keep the order they were first set in.
class DriverReply {
public:
    void setInt(const std::string& key, int64_t v);
    void setNumber(const std::string& key, double v);  // non-finite values become null
    void setBool(const std::string& key, bool v);
    void setString(const std::string& key, const std::string& v);
    // v must be one complete JSON value.
    void setRaw(const std::string& key, std::string json);
    // Marks the reply failed; extra keys are dropped.
    void fail(const std::string& error);
    // The same for a command that did its work but could not do all of it (the app went
    // to the background, its save failed): a recorder still writes it down.
    void failAfterEffect(const std::string& error);

    bool ok() const { return error_.empty(); }
    // Whether the command changed the game: it succeeded, or failed after its work was done.
    bool tookEffect() const { return ok() || tookEffect_; }
    const std::string& error() const { return error_; }
    std::string toJson() const;

private:
    std::vector<std::pair<std::string, std::string>> keys_;
    std::string error_;
    bool tookEffect_ = false;
};

class Driver {
public:
    using Args = std::vector<std::string>;
    using Handler = std::function<void(const Args& args, DriverReply& reply)>;

    // Turns the event journal on (the driver is what drains it) and writes what the
    // director reports into it (pages opened, the game's end) for as long as it lives;
    // once destroyed, the journal is on or off as it was before.
    Driver();
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // The virtual wall clock (already installed with Clock::set by the caller).
    // Without one, the first command that needs time installs its own, starting now.
    void setClock(ManualClock* clock) { loop_.setVirtualClock(clock); }
    // Runs once per virtual second on the main thread (the game's clock tick).
    void setSecondTick(std::function<void()> tick) { loop_.setSecondTick(std::move(tick)); }
    // Receives background and foreground.
    void setApplication(Application* app) { loop_.setApplication(app); }
    // The headless backend's side of the platform contract: virtual time, input at once.
    RunLoop& runLoop() { return loop_; }

    // A command of one or more words ("dump data", "host"); the words after it are
    // the handler's args. The longest registered name that matches wins. A handler
    // for a built-in name replaces it.
    void addCommand(const std::string& name, Handler h);

    // Sees every command once it has run: the line as given, whether it took effect
    // (DriverReply::tookEffect), and the frame count before it ran (a recorder writes
    // them down).
    using Observer = std::function<void(const std::string& line, bool tookEffect, unsigned long frameBefore)>;
    void setObserver(Observer o) { observer_ = std::move(o); }

    // Asked right after "background" has sent the app to the background: a non-empty
    // text is what went wrong there (the game's save failed), and the command answers
    // it as its error, everything else done.
    void setBackgroundCheck(std::function<std::string()> check) { backgroundCheck_ = std::move(check); }

    // Asked before every read of the input: true stops reading, as the end of the
    // input would (a stop signal: the caller then ends the game).
    void setStopWhen(std::function<bool()> stop) { stopWhen_ = std::move(stop); }

    // Reads commands until "quit" or the end of the input; returns 0.
    int run(std::istream& in, std::ostream& out);
    // One command line to its reply (no newline). Blank lines and lines starting
    // with '#' are not commands: they give "" and run nothing. *tookEffect, when
    // given, says whether the command changed the game (DriverReply::tookEffect).
    std::string execute(const std::string& line, bool* tookEffect = nullptr);
    // Whether `line` is a built-in command with arguments it takes, checked without
    // running anything (the game's own commands are not known here). False with *why.
    static bool checkArgs(const std::string& line, std::string* why);
    bool quitRequested() const { return quit_; }
    // After "background" and before "foreground".
    bool inBackground() const { return loop_.inBackground(); }
    // The game ended itself (Director::end): background, then stop reading commands.
    void endGame();

    // --- what commands are built from (game commands may use these too)
    // Steps virtual time by n frames; runs mainLoop for each while animating.
    void runFrames(long n) { loop_.runFrames(n); }
    // Moves the wall clock by ms, running a second tick for every whole second crossed.
    void advanceMillis(int64_t ms) { loop_.advanceMillis(ms); }
    unsigned long framesRun() const { return loop_.framesRun(); }
    // Virtual time since the driver started, in ms (rounded down).
    int64_t elapsedMillis() const { return loop_.elapsedMillis(); }
    // Topmost visible node with that name in the running scene (drawn last wins), or null.
    static Node* findTopmostVisible(const std::string& name);
    // The running scene as the tree JSON of "dump tree"; "" without a scene.
    static std::string treeJson();

private:
    void registerBuiltins();
    bool touch(int phase, const Vec2& p, DriverReply& r);

    std::map<std::string, Handler> commands_;
    std::unique_ptr<DirectorObserver> journal_;
    RunLoop loop_{RunLoop::Time::Virtual};
    Observer observer_;
    std::function<bool()> stopWhen_;
    std::function<std::string()> backgroundCheck_;
    bool quit_ = false;
    bool journalWasOn_ = false;
};

}  // namespace eng

// The game's side of the seam with the executable and the automation driver.
#include "game/app/GameEntry.h"

#include <atomic>
#include <string>

#include "engine/base/NumberText.h"
#include "engine/driver/Driver.h"
#include "engine/scene/Director.h"
#include "game/ads/ADsControl.h"
#include "game/ads/HttpGetAdsData.h"
#include "game/app/AppDelegate.h"
#include "game/board/BoardDriverCommands.h"
#include "game/data/uiData.h"
#include "game/data/uiDataTime.h"
#include "game/data/uiRms.h"
#include "game/host/HostService.h"

namespace {
// Built on the first call, so gameSettings() can be read before anything was stored and then gives
// the defaults. Both accessors share this one object, so a reference taken earlier shows settings
// stored later.
GameSettings& storedSettings() {
    static GameSettings s;
    return s;
}
}  // namespace

const GameSettings& gameSettings() { return storedSettings(); }
void setGameSettings(const GameSettings& settings) { storedSettings() = settings; }

// The settings are stored before the delegate exists, because launch code reads them through
// gameSettings(), as LayerLogo::startMode does for the board mode. No pointer to the new object is
// kept here.
eng::Application* createGameApplication(const GameSettings& settings) {
    setGameSettings(settings);
    return new AppDelegate();
}

const char* gameVersion() { return PAIRLINK_VERSION; }

// Accepts the two fixed names exactly, and a picture name only when a known prefix, at least one
// digit and ".png" make up the whole of it.
bool isGameDataFile(const std::string& name) {
    if (name == std::string(uiRms::RMS_NAME) + "_db" || name == HttpGetAdsData::configFileName()) return true;
    // "ad_full_<slot>.png", "icon_<slot>.png"
    for (const std::string prefix : {"ad_full_", "icon_"}) {
        const std::string suffix = ".png";
        // The length test comes first because the later subtractions are unsigned and would wrap
        // on a short name. It also refuses an empty slot: "icon_.png" has 9 characters, just the 5
        // + 4 of prefix and suffix.
        if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        // "icon_12.png" has 11 characters, so the slot is the 11 - 5 - 4 = 2 characters from
        // position 5, "12". A slot like "1a" holds a non-digit and sends the loop on to the next
        // prefix.
        const std::string slot = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        if (slot.find_first_not_of("0123456789") == std::string::npos) return true;
    }
    return false;
}

// The same step the clock thread runs. Whoever calls it by hand needs that thread switched off, or
// seconds are counted twice.
void gameSecondTick() { AppDelegate::secondTick(); }

// Read once at launch by CreateTimeThread, so it has to be set before then; switching it off later
// does not stop a thread that already runs.
void setGameClockThreadEnabled(bool enabled) { AppDelegate::setClockThreadEnabled(enabled); }

namespace {
// Empty until a handler is installed, and the "host" command tests for that on every call.
HostCommandHandler g_hostCommands;
}  // namespace

// Replaces any earlier handler; passing an empty function makes the "host" command fail again.
void setGameHostCommandHandler(HostCommandHandler handler) { g_hostCommands = std::move(handler); }

namespace {

// A JSON object written key by key, values as they come.
class JsonObject {
public:
    // The value's type picks the write overload. Keys go out unescaped, so they must be plain
    // names without quotes or backslashes.
    template <class T>
    JsonObject& add(const char* key, const T& value) {
        key_(key);
        write(value);
        return *this;
    }
    // Closes a copy and leaves out_ open, so more keys can still be added afterwards. With no keys
    // the result is "{}".
    std::string str() const { return out_ + "}"; }

private:
    void key_(const char* key) {
        out_ += first_ ? "" : ",";
        first_ = false;
        out_ += '"';
        out_ += key;
        out_ += "\":";
    }
    void write(int v) { out_ += std::to_string(v); }
    void write(bool v) { out_ += v ? "true" : "false"; }
    // The clock thread may change counters while the driver reads them, so they are loaded
    // atomically. Relaxed order is enough for a number that vouches for no other data.
    void write(const std::atomic<int32_t>& v) { write(static_cast<int>(v.load(std::memory_order_relaxed))); }
    void write(const std::atomic<bool>& v) { write(v.load(std::memory_order_acquire)); }
    void write(char c) {
        out_ += '"';
        // Only letters are stored; anything else is shown by its code so the JSON stays valid.
        if (c >= 'A' && c <= 'Z')
            out_ += c;
        else
            out_ += "\\u00" + std::string(1, "0123456789abcdef"[(c >> 4) & 15]) + "0123456789abcdef"[c & 15];
        out_ += '"';
    }
    // Calls itself for nested arrays, so an int[2][2] comes out as [[1,2],[3,4]]. The length comes
    // from the type, so a pointer will not match.
    template <class T, size_t N>
    void write(const T (&arr)[N]) {
        out_ += '[';
        for (size_t i = 0; i < N; ++i) {
            if (i) out_ += ',';
            write(arr[i]);
        }
        out_ += ']';
    }

    std::string out_ = "{";
    bool first_ = true;
};

std::string dumpUiData() {
    JsonObject o;
// Expanded for the entries of UIDATA_FIELDS, using only the name, as both key and value. A field
// whose type has no matching write overload stops the build here.
#define UIDATA_DUMP(type, name, dims, first, slot, ...) o.add(#name, uiData::name);
    UIDATA_FIELDS(UIDATA_DUMP)
#undef UIDATA_DUMP
    return o.str();
}

// Unlike dumpUiData, this list is kept by hand: a new uiDataTime field appears in the dump only
// once it is added here.
std::string dumpUiDataTime() {
    JsonObject o;
    o.add("firstLoginAllDays", uiDataTime::firstLoginAllDays)
        .add("installDays", uiDataTime::installDays)
        .add("lastLoginAllDays", uiDataTime::lastLoginAllDays)
        .add("intervalLoginDays", uiDataTime::intervalLoginDays)
        .add("curdayLoginCount", uiDataTime::curdayLoginCount)
        .add("curdayWinCount", uiDataTime::curdayWinCount)
        .add("curdayFailCount", uiDataTime::curdayFailCount)
        .add("curdayShowRateCount", uiDataTime::curdayShowRateCount)
        .add("rateShowAllCount", uiDataTime::rateShowAllCount)
        .add("last7AllDays", uiDataTime::last7AllDays)
        .add("last28AllDays", uiDataTime::last28AllDays)
        .add("loginDays7", uiDataTime::loginDays7)
        .add("loginDays28", uiDataTime::loginDays28)
        .add("pickCount", uiDataTime::pickCount)
        .add("lastOnlineSecs", uiDataTime::lastOnlineSecs)
        .add("onLineSecond", uiDataTime::onLineSecond)
        .add("onLineAccSecond", uiDataTime::onLineAccSecond)
        .add("onLineDragonSecond", uiDataTime::onLineDragonSecond);
    return o.str();
}

std::string dumpReward() {
    JsonObject o;
    // The id first (acquire), then the flag it publishes.
    int id = ADsControl::pendingRewardID();
    o.add("curVideoRewardID", id).add("RewardResult", ADsControl::RewardResult);
    return o.str();
}

}  // namespace

void registerGameDriverCommands(eng::Driver& driver) {
    driver.addCommand("dump data", [](const eng::Driver::Args&, eng::DriverReply& reply) {
        reply.setRaw("uiData", dumpUiData());
        reply.setRaw("uiDataTime", dumpUiDataTime());
        reply.setRaw("ADsControl", dumpReward());
    });
    // The handler is looked up when the command runs, not when it is registered, so a host may
    // install it later.
    driver.addCommand("host", [](const eng::Driver::Args& args, eng::DriverReply& reply) {
        if (!g_hostCommands) {
            reply.fail("host: the running host takes no commands (start with --host script)");
            return;
        }
        g_hostCommands(args, reply);
    });
    driver.addCommand("dump banner", [](const eng::Driver::Args& args, eng::DriverReply& reply) {
        if (!args.empty()) return reply.fail("usage: dump banner");
        // The band the game keeps free for the banner, where the window draws it.
        eng::Rect b = eng::Director::getInstance()->getBottomBand();
        // Corners in the order min x, min y, max x, max y. The opening bracket is already in the
        // text, so a size above 1 means a number precedes and a comma is due.
        std::string box = "[";
        for (float v : {b.getMinX(), b.getMinY(), b.getMaxX(), b.getMaxY()}) {
            if (box.size() > 1) box += ',';
            box += eng::shortestText(v);
        }
        // The two answers have different sources, the host and the director, so the band is
        // reported even while no banner is up.
        reply.setBool("shown", currentHost()->bannerShown());
        reply.setRaw("box", box + "]");
    });
    // A failed save must not read as a saved game: the client would take the old file for the new one.
    driver.setBackgroundCheck([] {
        return uiRms::takeBackgroundSaveFailure()
                   ? std::string(
                         "the app is in the background, but saving the game failed (the log says why); "
                         "the previous save file, if any, is kept")
                   : std::string();
    });
    registerBoardDriverCommands(driver);
}

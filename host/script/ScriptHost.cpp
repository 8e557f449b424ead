/*
 * Plays the host from a script: queries answer from atomic flags that commands set, and each call
 * is written to the journal. Showing an ad triggers no result; a separate "reward" command
 * delivers it. Commands are parsed into a HostCommand first and applied afterwards, so the same
 * parser also serves the check that does nothing.
 */
#include "host/script/ScriptHost.h"

#include <charconv>
#include <thread>

#include "host/script/HostJournal.h"

namespace {
// One setting for the whole process, not per host.
bool g_threadless = false;
}

void ScriptHost::setThreadless(bool on) { g_threadless = on; }

void ScriptHost::deliverRewardFromThread(bool success, int rewardId) {
    if (g_threadless) {
        deliverReward(success, rewardId);
        return;
    }
    // Joining at once keeps this and the captures valid for the thread's whole life, and makes the
    // result visible to the next command. The caller is blocked meanwhile, so a reward handler
    // that waits for the calling thread would hang.
    std::thread t([this, success, rewardId] { deliverReward(success, rewardId); });
    t.join();
}

void ScriptHost::showBannerAd(int arg) {
    journalHostCall("showBannerAd", {std::to_string(arg)});
    banner_.store(true);
}

void ScriptHost::closeBannerAd() {
    journalHostCall("closeBannerAd", {});
    banner_.store(false);
}

bool ScriptHost::hasFullAd(int arg) {
    // Read once, so the journal and the caller get the same answer even if another thread changes
    // the flag.
    const bool r = interstitial_.load();
    journalHostQuery("hasFullAd", {std::to_string(arg)}, r);
    return r;
}

void ScriptHost::showFullAd(int arg) { journalHostCall("showFullAd", {std::to_string(arg)}); }

bool ScriptHost::hasRewardAd() {
    const bool r = video_.load();
    journalHostQuery("hasRewardAd", {}, r);
    return r;
}

// Records the request only, whatever the video flag says; the game hears nothing until
// deliverRewardFromThread is called.
void ScriptHost::showRewardAd(int rewardId) { journalHostCall("showRewardAd", {std::to_string(rewardId)}); }

void ScriptHost::trackEvent(const std::string& name, const std::string& value) {
    journalHostCall("trackEvent", {name, value});
}

bool ScriptHost::checkWifiAndGPRS() {
    const bool r = network_.load();
    journalHostQuery("checkWifiAndGPRS", {}, r);
    return r;
}

void ScriptHost::openMarket(const std::string& link) { journalHostCall("openMarket", {link}); }

// The class name is left out of the journal entry.
void ScriptHost::rateUs(const std::string&) { journalHostCall("rateUs", {}); }

namespace {

// Returns false so that a parser can report and leave in one statement; error may be null.
bool fail(std::string* error, std::string msg) {
    if (error) *error = std::move(msg);
    return false;
}

// Whole word only: "12" and "-1" yes; "12x", "", " 1", "+1" and out-of-range no.
bool parseInt(const std::string& s, int* out) {
    const char* end = s.data() + s.size();
    // from_chars stops at the first character that is not part of the number, so "12x" parses as
    // 12 with ptr short of the end, and the test below rejects it.
    const auto r = std::from_chars(s.data(), end, *out);
    return r.ec == std::errc() && r.ptr == end && !s.empty();
}

// "a|b": true for a, false for b, otherwise no.
bool parseChoice(const std::string& s, const char* yes, const char* no, bool* out) {
    // The comma yields the second value: the choice goes to *out, while the function returns true
    // for "recognised", also when the choice is false.
    if (s == yes) return *out = true, true;
    if (s == no) return *out = false, true;
    return false;
}

}  // namespace

namespace {

// What one "host …" command says, parsed without a host.
struct HostCommand {
    // flag holds the ready, on or 1 side of the choice; id is set by "reward" alone. "host reward
    // 7 1" gives what "reward", id 7, flag true.
    std::string what;
    bool flag = false;
    int id = 0;
};

bool parseHostCommand(const std::vector<std::string>& words, HostCommand* out, std::string* error) {
    // Callers may pass the whole command line, "host" included.
    const size_t skip = !words.empty() && words[0] == "host" ? 1 : 0;
    const std::vector<std::string> args(words.begin() + skip, words.end());
    const char* usage =
        "host: expected video ready|none, interstitial ready|none, network on|off or reward ID 1|0";
    if (args.empty()) return fail(error, usage);
    out->what = args[0];
    const std::string& what = args[0];
    if (what == "video" || what == "interstitial" || what == "network") {
        const bool isNetwork = what == "network";
        if (args.size() != 2 ||
            !parseChoice(args[1], isNetwork ? "on" : "ready", isNetwork ? "off" : "none", &out->flag)) {
            return fail(error, isNetwork ? "host network: expected on|off"
                                         : "host " + what + ": expected ready|none");
        }
        return true;
    }
    if (what == "reward") {
        if (args.size() != 3 || !parseInt(args[1], &out->id) || !parseChoice(args[2], "1", "0", &out->flag)) {
            return fail(error, "host reward: expected an integer reward id and 1|0");
        }
        return true;
    }
    return fail(error, usage);
}

}  // namespace

// Parses into a scratch command that is then dropped.
bool checkHostCommand(const std::vector<std::string>& words, std::string* error) {
    HostCommand c;
    return parseHostCommand(words, &c, error);
}

bool handleHostCommand(const std::vector<std::string>& words, std::string* error) {
    HostCommand c;
    // Null when the current host is of another kind.
    auto* host = dynamic_cast<ScriptHost*>(currentHost());
    // The shape first: a malformed command says so under any host.
    const size_t skip = !words.empty() && words[0] == "host" ? 1 : 0;
    // No words are left after the optional "host", so this call fails with the usage text.
    if (words.size() <= skip) return parseHostCommand(words, &c, error);
    if (!host) return fail(error, "host: commands need the script host (--host script)");
    if (!parseHostCommand(words, &c, error)) return false;
    // At most one of these matches, since what holds a single word.
    if (c.what == "video") host->setVideoReady(c.flag);
    if (c.what == "interstitial") host->setInterstitialReady(c.flag);
    if (c.what == "network") host->setNetwork(c.flag);
    if (c.what == "reward") host->deliverRewardFromThread(c.flag, c.id);
    return true;
}

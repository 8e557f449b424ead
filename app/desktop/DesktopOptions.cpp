/*
 * Turns the command line into a DesktopOptions value. parseDesktopOptions gives eng::parseOptions
 * the names of the extra flags and a callback, and readFlag then checks and stores one value at a
 * time. Rules that involve two flags are mostly tested after the whole line has been read, so the
 * order of flags does not matter to them. The result is built in a local object and copied out at
 * the end, which leaves the caller's object untouched on failure.
 */
#include "app/desktop/DesktopOptions.h"

#include "game/board/model/BoardMode.h"

namespace {

// Looks at the lower-case scheme alone, not at what follows it.
bool isWebAddress(const std::string& u) { return u.rfind("http://", 0) == 0 || u.rfind("https://", 0) == 0; }

// Stores one flag's value in o, or returns false with the reason in *why, which must not be null
// here.
bool readFlag(DesktopOptions& o, const std::string& flag, const std::string& val, std::string* why) {
    auto fail = [&](const std::string& w) {
        *why = w;
        return false;
    };
    long long n = 0;
    if (flag == "--host") {
        if (val == "sim")
            o.host = DesktopOptions::Host::SIM;
        else if (val == "script")
            o.host = DesktopOptions::Host::SCRIPT;
        else
            return fail("--host wants sim or script, not '" + val + "'");
    } else if (flag == "--ads") {
        if (val == "ready")
            o.ads = DesktopOptions::Ads::READY;
        else if (val == "none")
            o.ads = DesktopOptions::Ads::NONE;
        else if (val == "fail")
            o.ads = DesktopOptions::Ads::FAIL;
        else
            return fail("--ads wants ready, none or fail, not '" + val + "'");
    } else if (flag == "--mode" && val == "all") {
        // The last --mode wins: all takes back an earlier number, and a number takes back an
        // earlier all.
        o.bot.allModes = true;
        o.game.hasMode = false;
    } else if (flag == "--mode") {
        o.bot.allModes = false;
        if (!eng::parseWholeNumber(val.c_str(), 0, 10, &n))
            return fail("--mode wants a number 0..10, not '" + val + "'");
        o.game.hasMode = true;
        o.game.mode = static_cast<int>(n);
    } else if (flag == "--record" || flag == "--replay") {
        if (val.empty()) return fail(flag + " needs a file name");
        (flag == "--record" ? o.recordFile : o.replayFile) = val;
    } else if (flag == "--bot" || flag == "--bot-screen") {
        if (!eng::parseWholeNumber(val.c_str(), 1, 10000000, &n))
            return fail(flag + " wants a number of games per mode 1..10000000, not '" + val + "'");
        // games is at least 1 once either flag has been read, so it tells whether one came before.
        // --bot 5 --bot 7 plays 7 games per mode, while --bot 5 --bot-screen 3 is refused.
        if (o.bot.games > 0 && o.bot.screen != (flag == "--bot-screen"))
            return fail("--bot and --bot-screen do not go together; choose the model or the screen");
        o.bot.games = static_cast<int>(n);
        o.bot.screen = flag == "--bot-screen";
    } else if (flag == "--jobs") {
        if (!eng::parseWholeNumber(val.c_str(), 1, 1024, &n))
            return fail("--jobs wants a number of workers 1..1024, not '" + val + "'");
        o.bot.jobs = static_cast<int>(n);
    } else if (flag == "--policy") {
        if (!parseBotPolicy(val, &o.bot.policy))
            return fail("--policy wants hint, greedy or random, not '" + val + "'");
    } else if (flag == "--report") {
        auto ends = [&](const char* t) {
            size_t k = std::string(t).size();
            // Longer than the ending, not equal to it: a bare .svg has no name in front and is
            // refused.
            return val.size() > k && val.compare(val.size() - k, k, t) == 0;
        };
        if (!ends(".svg") && !ends(".png") && !ends(".json"))
            return fail("--report wants a file name ending in .svg, .png or .json, not '" + val + "'");
        o.bot.report = val;
    } else {
        // Whatever was not matched above is taken for an address flag, and the last of the four is
        // not even compared by name. A flag added to extra.names without its own branch would end
        // up as termsUrl.
        if (!isWebAddress(val))
            return fail(flag + " wants an http:// or https:// address, not '" + val + "'");
        if (flag == "--config-url")
            o.game.configUrl = val;
        else if (flag == "--config-fallback-url")
            o.game.configFallbackUrl = val;
        else if (flag == "--privacy-url")
            o.game.privacyUrl = val;
        else
            o.game.termsUrl = val;
    }
    return true;
}

}  // namespace

bool parseDesktopOptions(int argc, const char* const* argv, DesktopOptions* out, std::string* error) {
    DesktopOptions o;
    eng::ExtraFlags extra;
    extra.names = {"--host",        "--ads",       "--mode",       "--config-url", "--config-fallback-url",
                   "--privacy-url", "--terms-url", "--bot",        "--policy",     "--report",
                   "--record",      "--replay",    "--bot-screen", "--jobs"};
    // The policy has a default, so its value cannot show whether --policy was given; --policy hint
    // without --bot must still be refused.
    bool policyGiven = false;
    extra.read = [&o, &policyGiven](const std::string& flag, const std::string& val, std::string* why) {
        policyGiven = policyGiven || flag == "--policy";
        return readFlag(o, flag, val, why);
    };
    // On failure the parser has been given error to fill, so nothing is added here.
    if (!eng::parseOptions(argc, argv, &o.engine, error, &extra)) return false;
    auto refuse = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!o.recordFile.empty() && !o.replayFile.empty())
        return refuse("--record and --replay do not go together; record a fresh run, or play one back");
    if ((!o.recordFile.empty() || !o.replayFile.empty()) && o.host == DesktopOptions::Host::SIM)
        return refuse(std::string(o.recordFile.empty() ? "--replay" : "--record") +
                      " needs the script host: the simulated one answers on timers of its own");
    if (!o.recordFile.empty() && !o.engine.driver && o.engine.backend == eng::Options::Backend::NUL)
        return refuse("--backend null draws nothing; it is for the driver (--driver FILE|-)");
    // 0 games means no bot run, and flags that would then have no effect are refused rather than
    // ignored.
    if (o.bot.games == 0) {
        if (o.bot.allModes) return refuse("--mode all is for --bot; one game opens one mode");
        if (!o.bot.report.empty()) return refuse("--report is for --bot");
        if (policyGiven) return refuse("--policy is for --bot");
        if (o.bot.jobs > 0) return refuse("--jobs is for --bot");
    } else {
        if (o.engine.driver) return refuse("--bot plays on its own; it does not take --driver");
        // --mode takes 0..10 for an ordinary game, but a bot run needs a board mode. That can be
        // judged only here, since --bot may come after --mode.
        if (o.game.hasMode && !board::isBoardMode(o.game.mode))
            return refuse("--bot plays the board modes 0.." + std::to_string(board::kModeCount - 1));
        // Without --mode a bot run covers all modes.
        if (!o.game.hasMode) o.bot.allModes = true;
    }
    *out = o;
    return true;
}

// Ranges and flag names are typed out by hand, so a change in readFlag or extra.names needs a
// matching one here.
std::string desktopUsage() {
    return eng::optionsUsage() +
           "  --host sim|script      host service\n"
           "  --ads ready|none|fail  simulated ad readiness\n"
           "  --mode N               board mode 0..10 for the game\n"
           "  --config-url URL, --config-fallback-url URL, --privacy-url URL, --terms-url URL\n"
           "                         override the built-in addresses\n"
           "  --bot N                play N games per mode on the board model and print their figures\n"
           "                         (docs/bot.md); with --mode M|all (default all), --policy "
           "hint|greedy|random,\n"
           "                         --report FILE.svg|.png|.json, --seed S, --jobs N (default: the usable "
           "cores)\n"
           "  --bot-screen N         the same through the board screen, a process per game (--data-dir DIR)\n"
           "  --record FILE          write the run down (driver or window), to play it again "
           "(docs/replay.md)\n"
           "  --replay FILE          play a recorded run back first (driver or window)\n";
}

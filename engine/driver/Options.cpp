/*
 * Turns a command line into an Options value. parseOptions walks the arguments once, hands the
 * flags named in ExtraFlags to the caller's reader, and checks numeric values through
 * parseWholeNumber before narrowing them. It fills a local copy and stores it in the caller's
 * Options after the last argument has passed, so a refused command line changes nothing there.
 * optionsUsage repeats flags and defaults as plain text and has to be edited together with the
 * parser.
 */
#include "engine/driver/Options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/base/Clock.h"

namespace eng {

bool parseWholeNumber(const char* s, long long lo, long long hi, long long* out) {
    if (!s || !*s) return false;
    // strtoll would skip leading blanks and take a plus sign, so the first character is checked
    // here: " 7" and "+7" are refused, "-7" goes on to the range check.
    if (!(*s >= '0' && *s <= '9') && *s != '-') return false;
    // strtoll reports overflow through errno but does not clear it on success, so a leftover value
    // would refuse a good number.
    errno = 0;
    char* end = nullptr;
    long long v = strtoll(s, &end, 10);
    // "12x" stops at the x and a lone "-" converts nothing, so in both cases end is not at the
    // terminator. *out is written only after these checks.
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    *out = v;
    return true;
}

bool parseOptions(int argc, const char* const* argv, Options* out, std::string* error,
                  const ExtraFlags* extra) {
    Options o;
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        // A null argument becomes an empty flag and normally ends as an unknown one.
        std::string flag = argv[i] ? argv[i] : "";
        if (flag == "--help" || flag == "-h") {
            // Parsing goes on after the help flag, so a bad flag later on the line still fails the
            // call.
            o.help = true;
            continue;
        }
        if (flag == "--screenshot-after") {
            long long n = 0;
            // This flag takes two values, so it is handled apart from the table below. With argc 4
            // and i 1 the values are argv[2] and argv[3].
            if (i + 2 >= argc || !argv[i + 1] || !argv[i + 2])
                return fail("--screenshot-after needs N FILE.png");
            std::string file = argv[i + 2];
            // The length test refuses a bare ".png" and keeps the subtraction from wrapping. The
            // extension is matched in lower case.
            if (!parseWholeNumber(argv[i + 1], 1, 100000000, &n) || file.size() <= 4 ||
                file.compare(file.size() - 4, 4, ".png") != 0)
                return fail("--screenshot-after wants a frame count and a .png file name");
            o.screenshotAfter = static_cast<long>(n);
            o.screenshotFile = file;
            i += 2;
            continue;
        }
        static const char* const kWithValue[] = {"--driver", "--data-dir", "--seed", "--now",
                                                 "--screen", "--backend",  "--font", "--quit-after"};
        bool known = false;
        for (const char* k : kWithValue) known = known || flag == k;
        bool extraFlag = false;
        if (extra)
            for (const std::string& k : extra->names) extraFlag = extraFlag || flag == k;
        if (!known && !extraFlag) return fail("unknown flag '" + flag + "'");
        if (i + 1 >= argc || !argv[i + 1]) return fail(flag + " needs a value");
        // The next argument is taken as the value even if it looks like a flag: "--font --seed"
        // sets the font to "--seed".
        const std::string val = argv[++i];
        // The caller's names win over an engine flag of the same name, since this branch continues
        // before the engine's own are tried.
        if (extraFlag) {
            std::string why;
            if (extra->read && !extra->read(flag, val, &why))
                // NOLINTNEXTLINE(performance-inefficient-string-concatenation): a one-off error message
                return fail(why.empty() ? flag + " refuses '" + val + "'" : why);
            continue;
        }
        long long n = 0;
        if (flag == "--driver") {
            if (val.empty()) return fail("--driver needs a file name or -");
            o.driver = true;
            o.driverFile = val;
        } else if (flag == "--data-dir") {
            if (val.empty()) return fail("--data-dir needs a directory");
            o.dataDir = val;
        } else if (flag == "--seed") {
            if (!parseWholeNumber(val.c_str(), 0, 4294967295LL, &n))
                return fail("--seed wants a number 0..4294967295, not '" + val + "'");
            // Zero is a valid seed, so a separate flag records that one was given.
            o.hasSeed = true;
            o.seed = static_cast<unsigned>(n);
        } else if (flag == "--now") {
            if (!parseLocalDateTime(val.c_str(), &o.nowSeconds))
                return fail("--now wants YYYY-MM-DDTHH:MM:SS, not '" + val + "'");
            o.hasNow = true;
        } else if (flag == "--screen") {
            // Split at the first x: "720x1280" gives 720 and 1280, while "720x1280x2" leaves
            // "1280x2", which parseWholeNumber refuses.
            size_t x = val.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !parseWholeNumber(val.substr(0, x).c_str(), 1, 16384, &w) ||
                !parseWholeNumber(val.substr(x + 1).c_str(), 1, 16384, &h))
                return fail("--screen wants WxH in pixels (1..16384 each), not '" + val + "'");
            o.screenW = static_cast<int>(w);
            o.screenH = static_cast<int>(h);
            o.hasScreen = true;
        } else if (flag == "--font") {
            if (val.empty()) return fail("--font needs a font file");
            o.font = val;
        } else if (flag == "--quit-after") {
            if (!parseWholeNumber(val.c_str(), 1, 100000000, &n))
                return fail("--quit-after wants a frame count 1..100000000, not '" + val + "'");
            o.quitAfter = static_cast<long>(n);
        } else if (flag == "--backend") {
            if (val == "null")
                o.backend = Options::Backend::NUL;
            else if (val == "sdl")
                o.backend = Options::Backend::SDL;
            else
                return fail("--backend wants null or sdl, not '" + val + "'");
        }
    }
    *out = o;
    return true;
}

std::string optionsUsage() {
    return "usage: pairlink [flags]\n"
           "  --driver FILE|-        run headless, reading driver commands (docs/driver.md)\n"
           "  --data-dir DIR         writable directory (default $XDG_DATA_HOME/pairlink)\n"
           "  --seed N               seed the random generator once at start\n"
           "  --now YYYY-MM-DDTHH:MM:SS  local wall clock at start (driver)\n"
           "  --screen WxH           screen size in pixels (default 720x1280 in the driver,\n"
           "                         1080x2400 in the window)\n"
           "  --font FILE            font for text in the window (default DejaVu Sans; or $PAIRLINK_FONT)\n"
           "  --screenshot-after N FILE.png  write frame N of the window to FILE.png\n"
           "  --quit-after N         close the window after N frames\n"
           "  --backend null|sdl     drawing backend\n";
}

}  // namespace eng

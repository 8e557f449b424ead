// The driver's and the window's command-line flags. The executable reads its own
// (host, game) first and hands the rest here. parseOptions never exits or prints;
// the caller reports errors.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

struct Options {
    enum class Backend { DEFAULT, NUL, SDL };  // DEFAULT: null in the driver, sdl in the window

    bool help = false;
    bool driver = false;
    std::string driverFile;  // "-" reads stdin
    std::string dataDir;     // empty: $XDG_DATA_HOME/pairlink, else ~/.local/share/pairlink
    bool hasSeed = false;
    unsigned seed = 0;
    bool hasNow = false;
    int64_t nowSeconds = 0;  // local wall clock at start, seconds since the epoch
    int screenW = 720, screenH = 1280;
    bool hasScreen = false;  // --screen given (the window's default is 1080x2400)
    Backend backend = Backend::DEFAULT;
    // The window: a font file for text (empty: find DejaVu Sans), and scripted runs.
    std::string font;
    long screenshotAfter = 0;  // 0: none
    std::string screenshotFile;
    long quitAfter = 0;  // 0: run until closed
};

// Flags the engine does not know, each followed by one value, read by the caller.
struct ExtraFlags {
    std::vector<std::string> names;
    // false refuses the value and says why in *why.
    std::function<bool(const std::string& flag, const std::string& value, std::string* why)> read;
};

// argv[0] is the program name. On failure returns false, leaves *out alone and says
// why in *error.
[[nodiscard]] bool parseOptions(int argc, const char* const* argv, Options* out, std::string* error,
                                const ExtraFlags* extra = nullptr);
std::string optionsUsage();

// Whole decimal number in [lo, hi], nothing else on the text.
[[nodiscard]] bool parseWholeNumber(const char* s, long long lo, long long hi, long long* out);

}  // namespace eng

// Command-line flags of the pairlink executable, shared by the headless driver
// and the window. parseOptions never exits or prints; the caller reports errors.
#pragma once
#include <cstdint>
#include <string>

namespace eng {

struct Options {
    enum class Backend { DEFAULT, NUL, SDL };  // DEFAULT: null in the driver, sdl in the window
    enum class Host { DEFAULT, SIM, SCRIPT };  // DEFAULT: script in the driver, sim in the window
    enum class Ads { READY, NONE, FAIL };

    bool help = false;
    bool driver = false;
    std::string driverFile;  // "-" reads stdin
    std::string dataDir;     // empty: $XDG_DATA_HOME/pairlink, else ~/.local/share/pairlink
    bool hasSeed = false;
    unsigned seed = 0;
    bool hasNow = false;
    int64_t nowSeconds = 0;  // local wall clock at start, seconds since the epoch
    int screenW = 720, screenH = 1280;
    bool hasScreen = false;  // --screen given (the window's default is 1080x1920)
    Backend backend = Backend::DEFAULT;
    Host host = Host::DEFAULT;
    Ads ads = Ads::READY;
    bool hasMode = false;
    int mode = 0;  // board mode to start in, 0..10
    // The window: a font file for text (empty: find DejaVu Sans), and scripted runs.
    std::string font;
    long screenshotAfter = 0;  // 0: none
    std::string screenshotFile;
    long quitAfter = 0;  // 0: run until closed
    // Build-time endpoint overrides; empty keeps the built-in address.
    std::string configUrl, configFallbackUrl, privacyUrl, termsUrl;
};

// argv[0] is the program name. On failure returns false and says why in *error.
[[nodiscard]] bool parseOptions(int argc, const char* const* argv, Options* out, std::string* error);
std::string optionsUsage();

// The options the executable started with, for the game and the host to read.
const Options& launchOptions();
void setLaunchOptions(const Options& o);

}  // namespace eng

// The desktop executable's flags: the driver's and the window's (eng::Options),
// the host's, and the game's settings. Parsing never exits or prints.
#pragma once
#include <string>

#include "engine/driver/Options.h"
#include "game/bot/BotPlayer.h"
#include "game/host/GameSettings.h"

struct DesktopOptions {
    enum class Host { DEFAULT, SIM, SCRIPT };  // DEFAULT: script in the driver, sim in the window
    enum class Ads { READY, NONE, FAIL };

    eng::Options engine;
    Host host = Host::DEFAULT;
    Ads ads = Ads::READY;
    GameSettings game;

    // --bot N: N games per mode, headless (docs/bot.md).
    struct Bot {
        int games = 0;  // 0: no bot run
        // --bot N plays the board model on worker threads; --bot-screen N plays through the
        // board screen, one forked process per game.
        bool screen = false;
        int jobs = 0;           // --jobs N; 0: the cores this process may run on
        bool allModes = false;  // --mode all, also the default without --mode
        BotPolicy policy = BotPolicy::HINT;
        std::string report;
    } bot;

    // --record FILE, --replay FILE (docs/replay.md).
    std::string recordFile, replayFile;
};

// argv[0] is the program name. On failure returns false, leaves *out alone and says
// why in *error.
[[nodiscard]] bool parseDesktopOptions(int argc, const char* const* argv, DesktopOptions* out,
                                       std::string* error);
std::string desktopUsage();

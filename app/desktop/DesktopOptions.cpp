#include "app/desktop/DesktopOptions.h"

namespace {

bool isWebAddress(const std::string& u) { return u.rfind("http://", 0) == 0 || u.rfind("https://", 0) == 0; }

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
    } else if (flag == "--mode") {
        if (!eng::parseWholeNumber(val.c_str(), 0, 10, &n))
            return fail("--mode wants a number 0..10, not '" + val + "'");
        o.game.hasMode = true;
        o.game.mode = static_cast<int>(n);
    } else {
        if (!isWebAddress(val)) return fail(flag + " wants an http:// or https:// address, not '" + val + "'");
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
    extra.names = {"--host", "--ads", "--mode", "--config-url", "--config-fallback-url", "--privacy-url", "--terms-url"};
    extra.read = [&o](const std::string& flag, const std::string& val, std::string* why) {
        return readFlag(o, flag, val, why);
    };
    if (!eng::parseOptions(argc, argv, &o.engine, error, &extra)) return false;
    *out = o;
    return true;
}

std::string desktopUsage() {
    return eng::optionsUsage() +
           "  --host sim|script      host service\n"
           "  --ads ready|none|fail  simulated ad readiness\n"
           "  --mode N               board mode 0..10 for the game\n"
           "  --config-url URL, --config-fallback-url URL, --privacy-url URL, --terms-url URL\n"
           "                         override the built-in addresses\n";
}

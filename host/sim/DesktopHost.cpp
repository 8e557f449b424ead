/*
 * Picks the host from the options: a ScriptHost when asked for by name or when the driver runs
 * with the default choice, otherwise a SimHost with the ads option mapped to its ad mode.
 */
#include "host/sim/DesktopHost.h"

#include "host/script/ScriptHost.h"
#include "host/sim/SimHost.h"

std::unique_ptr<HostService> makeDesktopHost(const eng::Options& o) {
    const bool script =
        o.host == eng::Options::Host::SCRIPT || (o.host == eng::Options::Host::DEFAULT && o.driver);
    if (script) return std::make_unique<ScriptHost>();
    // Fields not set below keep SimHost's defaults.
    SimHost::Options so;
    switch (o.ads) {
        case eng::Options::Ads::READY:
            so.ads = SimHost::AdMode::Ready;
            break;
        case eng::Options::Ads::NONE:
            so.ads = SimHost::AdMode::None;
            break;
        case eng::Options::Ads::FAIL:
            so.ads = SimHost::AdMode::Fail;
            break;
    }
    return std::make_unique<SimHost>(std::move(so));
}

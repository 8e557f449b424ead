/*
 * Builds a script host or a simulated one from the parsed options, with an explicit --host winning
 * over the default that depends on the driver.
 */
#include "app/desktop/DesktopHost.h"

#include "host/script/ScriptHost.h"
#include "host/sim/SimHost.h"

std::unique_ptr<HostService> makeDesktopHost(const DesktopOptions& o) {
    const bool script = o.host == DesktopOptions::Host::SCRIPT ||
                        (o.host == DesktopOptions::Host::DEFAULT && o.engine.driver);
    if (script) return std::make_unique<ScriptHost>();
    // The ads choice reaches the simulated host alone; the script host has already been returned
    // without it.
    SimHost::Options so;
    switch (o.ads) {
        case DesktopOptions::Ads::READY:
            so.ads = SimHost::AdMode::Ready;
            break;
        case DesktopOptions::Ads::NONE:
            so.ads = SimHost::AdMode::None;
            break;
        case DesktopOptions::Ads::FAIL:
            so.ads = SimHost::AdMode::Fail;
            break;
    }
    return std::make_unique<SimHost>(std::move(so));
}

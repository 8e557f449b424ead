/*
 * Builds hosts from hand-filled options and checks by dynamic_cast which class came back, then
 * whether it reports a reward ad.
 */
#include "app/desktop/DesktopHost.h"

#include <gtest/gtest.h>

#include "host/script/ScriptHost.h"
#include "host/sim/SimHost.h"

namespace {

TEST(DesktopHost, DriverGetsTheScriptHostAndTheWindowTheSimulation) {
    using H = DesktopOptions::Host;
    // With DEFAULT the driver flag decides; the last two rows name a host that goes against the
    // flag, and the named one must win.
    struct Case {
        bool driver;
        H host;
        bool script;
    } cases[] = {
        {true, H::DEFAULT, true},
        {false, H::DEFAULT, false},
        {true, H::SIM, false},
        {false, H::SCRIPT, true},
    };
    for (const Case& c : cases) {
        DesktopOptions o;
        o.engine.driver = c.driver;
        o.host = c.host;
        std::unique_ptr<HostService> h = makeDesktopHost(o);
        EXPECT_EQ(dynamic_cast<ScriptHost*>(h.get()) != nullptr, c.script);
        EXPECT_EQ(dynamic_cast<SimHost*>(h.get()) != nullptr, !c.script);
    }
    DesktopOptions o;
    o.ads = DesktopOptions::Ads::NONE;
    EXPECT_FALSE(makeDesktopHost(o)->hasRewardAd());
    // FAIL still offers an ad, unlike NONE.
    o.ads = DesktopOptions::Ads::FAIL;
    EXPECT_TRUE(makeDesktopHost(o)->hasRewardAd());
}

}  // namespace

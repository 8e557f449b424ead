// The host the desktop executable starts with: the script host in the driver, the
// simulated one in the window (unless --host says otherwise).
#pragma once
#include <memory>

#include "engine/driver/Options.h"
#include "game/app/HostService.h"

std::unique_ptr<HostService> makeDesktopHost(const eng::Options& options);

// The host the desktop executable starts with: the script host in the driver, the
// simulated one in the window (unless --host says otherwise).
#pragma once
#include <memory>

#include "app/desktop/DesktopOptions.h"
#include "game/host/HostService.h"

std::unique_ptr<HostService> makeDesktopHost(const DesktopOptions& options);

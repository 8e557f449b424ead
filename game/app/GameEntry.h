// The seam between the executable and the game: the executable picks backends
// and the host, then asks the game for its application delegate.
#pragma once

#include <string>

#include "game/host/GameSettings.h"

namespace eng {
class Application;
class Driver;
}  // namespace eng

// Creates the game's application delegate (not yet launched), started with these settings.
eng::Application* createGameApplication(const GameSettings& settings);
// The game's version ("1.0.0"): a replay plays only in the version that recorded it.
const char* gameVersion();
// The game's own driver commands ("dump data", "dump board", "host …").
void registerGameDriverCommands(eng::Driver& driver);
// Whether `name` is one of the files the game writes into its data directory (the
// save, the promotion document and pictures): their crash leftovers are its to remove.
bool isGameDataFile(const std::string& name);
// The one-second clock tick the clock thread runs; the driver runs it once per virtual second.
void gameSecondTick();
// false: launch does not start the clock thread (the driver ticks by hand).
void setGameClockThreadEnabled(bool enabled);

#include <functional>
#include <string>
#include <vector>
namespace eng {
class DriverReply;
}
// Where the driver's "host …" commands go: the scriptable host installs its handler
// (args are the words after "host"). Without one the command fails.
using HostCommandHandler = std::function<void(const std::vector<std::string>& args, eng::DriverReply& reply)>;
void setGameHostCommandHandler(HostCommandHandler handler);

// The driver's view of the running board: "dump board".
#pragma once

namespace eng {
class Driver;
}

void registerBoardDriverCommands(eng::Driver& driver);

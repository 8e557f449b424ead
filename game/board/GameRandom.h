// The game's random generator as the board's rules take it.
#pragma once
#include "game/board/model/BoardModel.h"
#include "game/ui/Tools.h"

class GameRandom : public board::RandomSource {
public:
    int below(int n) override { return Tools::getRandomInt(n); }
    bool chance(int percent) override { return Tools::isHappened(percent); }
};

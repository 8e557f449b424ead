// A generator as the board's rules take it: the game's shared one on the board
// screen, a generator of its own in each of the bot's threads. The draw-to-result
// mappings are the game's (Tools), so both give the same numbers for one seed.
#pragma once
#include "engine/base/Random.h"
#include "game/board/model/BoardModel.h"
#include "game/data/Tools.h"

class GameRandom : public board::RandomSource {
public:
    explicit GameRandom(eng::Random& gen = eng::Random::shared()) : gen_(gen) {}
    int below(int n) override { return n <= 0 ? 0 : Tools::randomIntFromDraw(gen_.draw(), n); }
    bool chance(int percent) override {
        if (percent < 1) return false;
        if (percent > 99) return true;
        return Tools::happenedFromDraw(gen_.draw(), percent);
    }

private:
    eng::Random& gen_;
};

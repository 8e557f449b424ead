// Numeric helpers of the board: random integers, percentage rolls and the
// direction between two points. The arithmetic is single precision on purpose:
// the draw-to-result mapping is part of the game's behaviour.
#pragma once
#include "engine/base/Types.h"

class Tools {
public:
    // 0 .. n-1 from one draw of the shared generator; 0 without drawing when n <= 0.
    static int getRandomInt(int n);
    // false below 1 and true above 99 without drawing; otherwise one draw.
    static bool isHappened(int percent);
    // Direction from `from` to `to` in radians, -pi .. pi; 0 for equal points.
    static double getRad(const eng::Vec2& from, const eng::Vec2& to);

    // The mappings from one draw r (0 .. eng::Random::kDrawMax) to the results above.
    static int randomIntFromDraw(int r, int n);
    static int percentRollFromDraw(int r);  // 0 .. 99
    static bool happenedFromDraw(int r, int percent);
};

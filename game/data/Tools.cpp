#include "game/data/Tools.h"

#include <cmath>

#include "engine/base/Random.h"

namespace {
constexpr float kInv2Pow31 = 1.0f / 2147483648.0f;  // exact in single precision
}

int Tools::randomIntFromDraw(int r, int n) {
    if (n <= 0) return 0;
    float unit = static_cast<float>(r) * kInv2Pow31;
    float scaled = unit * static_cast<float>(n);
    // A draw near RAND_MAX rounds up to exactly n in single precision. Above 2^24,
    // n itself rounds (possibly up, to 2^31, which no int holds): those land on n - 1 too.
    if (scaled >= static_cast<float>(n)) return n - 1;
    int v = static_cast<int>(scaled);
    return v < n ? v : n - 1;
}

int Tools::percentRollFromDraw(int r) { return randomIntFromDraw(r, 100); }

bool Tools::happenedFromDraw(int r, int percent) {
    if (percent < 1) return false;
    if (percent > 99) return true;
    return percentRollFromDraw(r) <= percent;
}

int Tools::getRandomInt(int n) {
    if (n <= 0) return 0;
    return randomIntFromDraw(eng::Random::shared().draw(), n);
}

bool Tools::isHappened(int percent) {
    if (percent < 1) return false;
    if (percent > 99) return true;
    return happenedFromDraw(eng::Random::shared().draw(), percent);
}

double Tools::getRad(const eng::Vec2& from, const eng::Vec2& to) {
    float dx = to.x - from.x;
    float dy = to.y - from.y;
    double d = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    if (!(d > 0.0)) return 0.0;
    float q = dx / static_cast<float>(d);
    if (q > 1.0f) q = 1.0f;
    if (q < -1.0f) q = -1.0f;
    float a = std::acos(q);
    return to.y < from.y ? -static_cast<double>(a) : static_cast<double>(a);
}

// Shortest text that reads back as the same number, in the form std::to_chars gives
// without a format: fixed or scientific, whichever is shorter (fixed on a tie).
// The driver's replies must be the same bytes on every target, and not every C++
// library has the floating-point to_chars; where it has, this is that.
#pragma once
#include <string>

namespace eng {

std::string shortestText(double v);
std::string shortestText(float v);

// The portable form behind the two above where the library lacks to_chars (public
// so that tests can hold it against std::to_chars).
std::string shortestTextPortable(double v);
std::string shortestTextPortable(float v);

}  // namespace eng

#include "engine/base/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace eng {
namespace {

// Decimal digits (no trailing zeros) and the exponent of the first one.
struct Decimal {
    std::string digits;
    int exp = 0;
};

// Splits "d.ddde+XX" as printf writes it.
Decimal splitE(const char* s) {
    Decimal d;
    const char* e = std::strchr(s, 'e');
    for (const char* p = s; p < e; ++p)
        if (*p != '.') d.digits += *p;
    d.exp = std::atoi(e + 1);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// Adds delta (+1 or -1) to the last digit; false when it would change the length.
bool bumpLast(std::string& digits, int delta) {
    for (size_t i = digits.size(); i-- > 0;) {
        int c = digits[i] - '0' + delta;
        if (c >= 0 && c <= 9) {
            digits[i] = static_cast<char>('0' + c);
            return !(i == 0 && digits[0] == '0');
        }
        digits[i] = delta > 0 ? '0' : '9';
    }
    return false;
}

template <typename T>
T readBack(const std::string& text);
template <>
double readBack<double>(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}
template <>
float readBack<float>(const std::string& text) {
    return std::strtof(text.c_str(), nullptr);
}

std::string asE(const std::string& digits, int exp) {
    std::string s(1, digits[0]);
    if (digits.size() > 1) s += "." + digits.substr(1);
    char e[16];
    std::snprintf(e, sizeof e, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    return s + e;
}

// The shortest digit string that reads back as v. The correctly rounded one of
// each length is tried first; next to a power of two the range that reads back is
// lopsided and a neighbour of it may read back when it does not.
template <typename T>
Decimal shortestDigits(T v, int maxDigits) {
    char buf[64];
    for (int n = 1; n <= maxDigits; ++n) {
        std::snprintf(buf, sizeof buf, "%.*e", n - 1, static_cast<double>(v));
        Decimal d = splitE(buf);
        if (readBack<T>(buf) == v) return d;
        std::string rounded;
        for (const char* c = buf; *c && *c != 'e'; ++c)
            if (*c != '.') rounded += *c;
        for (int delta : {-1, 1}) {
            std::string digits = rounded;
            if (!bumpLast(digits, delta) || readBack<T>(asE(digits, d.exp)) != v) continue;
            while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
            return Decimal{digits, d.exp};
        }
    }
    std::snprintf(buf, sizeof buf, "%.*e", maxDigits - 1, static_cast<double>(v));
    return splitE(buf);
}

std::string fixedForm(const Decimal& d) {
    const int n = static_cast<int>(d.digits.size());
    if (d.exp < 0) return "0." + std::string(static_cast<size_t>(-d.exp - 1), '0') + d.digits;
    if (n <= d.exp + 1) return d.digits + std::string(static_cast<size_t>(d.exp + 1 - n), '0');
    return d.digits.substr(0, static_cast<size_t>(d.exp) + 1) + "." +
           d.digits.substr(static_cast<size_t>(d.exp) + 1);
}

template <typename T>
std::string portable(T v, int maxDigits) {
    if (v != v) return "nan";
    bool neg = std::signbit(v);
    if (neg) v = -v;
    std::string body;
    if (v == static_cast<T>(0)) {
        body = "0";
    } else if (v > std::numeric_limits<T>::max()) {
        body = "inf";
    } else {
        Decimal d = shortestDigits(v, maxDigits);
        std::string fixed = fixedForm(d), sci = asE(d.digits, d.exp);
        if (sci.size() < fixed.size()) {
            body = sci;
        } else if (d.exp + 1 > static_cast<int>(d.digits.size())) {
            // A whole number in fixed form is written exactly, not padded with zeros
            // (same length: the choice above stands).
            char buf[400];
            std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
            body = buf;
        } else {
            body = fixed;
        }
    }
    return neg ? "-" + body : body;
}

}  // namespace

std::string shortestTextPortable(double v) { return portable(v, 17); }
std::string shortestTextPortable(float v) { return portable(v, 9); }

#if defined(__cpp_lib_to_chars)
std::string shortestText(double v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}
std::string shortestText(float v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}
#else
std::string shortestText(double v) { return shortestTextPortable(v); }
std::string shortestText(float v) { return shortestTextPortable(v); }
#endif

}  // namespace eng

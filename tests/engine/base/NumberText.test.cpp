/*
 * Checks the text that shortestTextPortable gives for doubles and floats, first against a fixed
 * table and then, where the library has floating-point std::to_chars, against that function on
 * random and boundary values. The table runs everywhere, so targets without to_chars are still
 * covered.
 */
#include "engine/base/NumberText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

using namespace eng;

namespace {

#if defined(__cpp_lib_to_chars)
template <typename T>
std::string library(T v) {
    // The result is not zero-terminated, so the string is cut at the returned end pointer.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}
#endif

}  // namespace

TEST(NumberText, PortableFormOfTypicalValues) {
    struct Case {
        double v;
        const char* text;
    };
    // The shorter of plain and exponent form wins, and plain wins a tie: 0.001 and 1e-03 both take
    // five characters, so it stays plain, while 0.0001 needs six against five for 1e-04. The last
    // literal has no exact double and is already rounded to an even neighbour by the compiler.
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {1.0, "1"},
        {120.0, "120"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {100000.0, "1e+05"},
        {12345.0, "12345"},
        {0.001, "0.001"},
        {0.0001, "1e-04"},
        {0.00001, "1e-05"},
        {1e21, "1e+21"},
        {123456789012.0, "123456789012"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {0.30000000000000004, "0.30000000000000004"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {9007199254740993.0, "9007199254740992"},
    };
    for (const Case& c : cases) EXPECT_EQ(shortestTextPortable(c.v), c.text) << c.text;
    // Floats keep their own shortest digits.
    EXPECT_EQ(shortestTextPortable(360.0f - 0.00003f), "359.99997");
    // Widened to double first, this would print many more digits.
    EXPECT_EQ(shortestTextPortable(0.1f), "0.1");
    EXPECT_EQ(shortestTextPortable(16777216.0f), "16777216");
}

#if defined(__cpp_lib_to_chars)
// The portable form must be byte for byte what to_chars writes: the driver's replies
// are compared across targets. Random bit patterns cover every exponent; the powers
// of two are where the read-back range is lopsided.
TEST(NumberText, PortableFormEqualsToCharsOnRandomAndEdgeValues) {
    // A fixed seed makes a failure repeatable.
    std::mt19937_64 gen(7);
    int mismatches = 0;
    // Generic, so that floats and doubles each reach their own overload. NaNs, which random bits
    // do produce, are skipped. The first nine mismatches are printed, but all are counted.
    auto check = [&](auto v) {
        if (std::isnan(v)) return;
        if (shortestTextPortable(v) != library(v) && ++mismatches < 10)
            ADD_FAILURE() << library(v) << " vs " << shortestTextPortable(v);
    };
    for (int i = 0; i < 30000; ++i) {
        uint64_t bits = gen();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        check(d);
        uint32_t fbits = static_cast<uint32_t>(bits >> 7);
        float f;
        std::memcpy(&f, &fbits, sizeof f);
        check(f);
        // Screen-like values: small decimals and their float sums.
        check(static_cast<double>(gen() % 200000) / 100.0);
        check(static_cast<float>(gen() % 20000) / 30.0f);
    }
    // From the smallest subnormal to the largest power of two; the neighbour below a normal power
    // of two is half as far away as the one above.
    for (int e = -1074; e <= 1023; ++e) {
        double p = std::ldexp(1.0, e);
        check(p);
        check(std::nextafter(p, 0.0));
        check(std::nextafter(p, 2 * p));
    }
    for (int e = -149; e <= 127; ++e) {
        float p = std::ldexp(1.0f, e);
        check(p);
        check(std::nextafter(p, 0.0f));
    }
    EXPECT_EQ(mismatches, 0);
}
#endif

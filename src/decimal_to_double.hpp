// The nearest double to a decimal number, found exactly, as strtod finds
// it: from the digits that can decide it, rounded once, a tie to even. It
// works in whole numbers of fixed size, on the stack, with no heap and
// nothing of the C library's conversions. The decimal read (answers.cpp)
// keeps the digits as it takes them, and asks for the double at the end.
#pragma once

#include <cstddef>

// The digits of a decimal number that can decide its nearest double: the
// value is 0.DIGITS × 10^point, the first digit not zero. A double halfway
// between two neighbours has at most 767 significant digits, so 800 digits
// and a mark for any non-zero digit after them round exactly as the whole
// text would.
constexpr std::size_t kept_significant_digits = 800;
struct Significand {
    char digits[kept_significant_digits];
    std::size_t count = 0;
    bool nonzero_after = false;
    long long point = 0;
};

// One more digit ('0' to '9'), after those added so far. Inline: the read
// adds every digit of a number through it.
inline void add_digit(Significand& s, unsigned char c) {
    if (s.count < kept_significant_digits) s.digits[s.count++] = static_cast<char>(c);
    else if (c != '0') s.nonzero_after = true;
}

// The nearest double to ±0.DIGITS × 10^exponent; false when it lies beyond
// the range of double precision. Below the range it is a zero of its sign.
bool nearest_double(const Significand& s, long long exponent, bool negative, double& value);

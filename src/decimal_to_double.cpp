#include "decimal_to_double.hpp"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstring>

namespace {

// Powers of ten that a double holds exactly.
constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// One multiplication or division of doubles rounds once, straight to double
// precision, unless the processor works in a wider format first (x87).
constexpr bool double_arithmetic_rounds_once = FLT_EVAL_METHOD == 0 || FLT_EVAL_METHOD == 1;

// A whole number of fixed size, in 32-bit words, the least significant
// first. The largest worked with is 10^1124 (800 digits and a one after
// them, from 10^-323 on: below 2^3734) shifted left by 55 bits, and a shift
// writes one word beyond its result.
constexpr int big_number_words = (3734 + 55) / 32 + 2;
struct BigNumber {
    std::uint32_t words[big_number_words];
    int size = 0;  // words in use; the last of them is not zero
};

void multiply_add(BigNumber& n, std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (int i = 0; i < n.size; ++i) {
        carry += std::uint64_t{n.words[i]} * factor;
        n.words[i] = static_cast<std::uint32_t>(carry);
        carry >>= 32;
    }
    if (carry != 0) n.words[n.size++] = static_cast<std::uint32_t>(carry);
}

void multiply_by_power_of_ten(BigNumber& n, long long power) {
    for (; power > 0; power -= 9) {
        std::uint32_t factor = 1;
        for (long long i = 0; i < power && i < 9; ++i) factor *= 10;
        multiply_add(n, factor, 0);
    }
}

int bit_length(const BigNumber& n) {
    if (n.size == 0) return 0;
    int bits = 32 * (n.size - 1);
    for (std::uint32_t top = n.words[n.size - 1]; top != 0; top >>= 1) ++bits;
    return bits;
}

void shift_left(BigNumber& n, int bits) {
    if (n.size == 0 || bits == 0) return;
    const int whole = bits / 32, part = bits % 32;
    n.words[n.size] = 0;
    for (int i = n.size; i >= 0; --i) {
        const std::uint32_t low = i > 0 && part > 0 ? n.words[i - 1] >> (32 - part) : 0;
        n.words[i + whole] = n.words[i] << part | low;
    }
    for (int i = 0; i < whole; ++i) n.words[i] = 0;
    n.size += whole + 1;
    if (n.words[n.size - 1] == 0) --n.size;
}

void halve(BigNumber& n) {
    for (int i = 0; i < n.size; ++i)
        n.words[i] = n.words[i] >> 1 | (i + 1 < n.size ? n.words[i + 1] << 31 : 0);
    if (n.size > 0 && n.words[n.size - 1] == 0) --n.size;
}

bool at_least(const BigNumber& a, const BigNumber& b) {
    if (a.size != b.size) return a.size > b.size;
    for (int i = a.size - 1; i >= 0; --i)
        if (a.words[i] != b.words[i]) return a.words[i] > b.words[i];
    return true;
}

// a - b, where a >= b.
void subtract(BigNumber& a, const BigNumber& b) {
    std::uint32_t borrow = 0;
    for (int i = 0; i < a.size; ++i) {
        const std::uint64_t taken = std::uint64_t{i < b.size ? b.words[i] : 0} + borrow;
        borrow = a.words[i] < taken ? 1 : 0;
        a.words[i] = static_cast<std::uint32_t>(a.words[i] - taken);
    }
    while (a.size > 0 && a.words[a.size - 1] == 0) --a.size;
}

// The nearest double to DIGITS × 10^scale, worked out exactly: the digits
// and the power of ten become a fraction of two whole numbers, whose
// quotient is taken to 55 or 56 bits, with whether a remainder is left;
// then rounded to the bits that a double keeps there, a tie to even. The
// value lies in [10^(power-1), 10^power), its first digit not being zero.
double nearest_double_exactly(const Significand& s, long long power, long long scale, bool& beyond_range) {
    beyond_range = power > 309;  // 10^309 and more
    if (beyond_range || power < -323) return 0;  // below 10^-324, under half the least subnormal
    BigNumber numerator, denominator;
    for (std::size_t i = 0; i < s.count; i += 9) {
        std::uint32_t chunk = 0, factor = 1;
        for (std::size_t j = i; j < s.count && j < i + 9; ++j) {
            chunk = chunk * 10 + static_cast<std::uint32_t>(s.digits[j] - '0');
            factor *= 10;
        }
        multiply_add(numerator, factor, chunk);
    }
    // A non-zero digit beyond those kept: a one after them is as good as
    // any, lying strictly between them and the next 800-digit number.
    if (s.nonzero_after) {
        multiply_add(numerator, 10, 1);
        --scale;
    }
    multiply_add(denominator, 1, 1);
    multiply_by_power_of_ten(scale >= 0 ? numerator : denominator, scale >= 0 ? scale : -scale);

    // numerator × 2^shift / denominator lies in [2^54, 2^56).
    const int shift = bit_length(denominator) + 55 - bit_length(numerator);
    if (shift >= 0) shift_left(numerator, shift);
    else shift_left(denominator, -shift);
    shift_left(denominator, 55);
    std::uint64_t quotient = 0;
    for (int bit = 55; bit >= 0; --bit) {
        if (at_least(numerator, denominator)) {
            subtract(numerator, denominator);
            quotient |= std::uint64_t{1} << bit;
        }
        halve(denominator);
    }
    const bool remainder = numerator.size != 0;

    // The value is quotient × 2^-shift, a little more with a remainder; its
    // leading bit is 2^top. A double keeps 53 bits from its leading bit, and
    // below 2^-1022 only those from 2^-1074 on.
    const int quotient_bits = quotient >> 55 != 0 ? 56 : 55;
    const int top = quotient_bits - 1 - shift;
    const int kept_bits = top >= -1022 ? 53 : 1075 + top;
    if (kept_bits < 0) return 0;  // below 2^-1075, under half the least subnormal
    const int dropped = quotient_bits - kept_bits;
    std::uint64_t mantissa = quotient >> dropped;
    const std::uint64_t rest = quotient & ((std::uint64_t{1} << dropped) - 1);
    const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
    if (rest > half || (rest == half && (remainder || (mantissa & 1) != 0))) ++mantissa;
    // The mantissa's leading bit adds one to the exponent field, and a
    // mantissa rounded up to 2^53 one more; below 2^-1022 the field is 0,
    // and a mantissa rounded up to 2^52 makes it the least normal double.
    const std::uint64_t bits = top >= -1022 ? (static_cast<std::uint64_t>(top + 1022) << 52) + mantissa : mantissa;
    if (bits >= 0x7ff0000000000000u) {
        beyond_range = true;
        return 0;
    }
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

bool nearest_double(const Significand& s, long long exponent, bool negative, double& value) {
    value = 0;
    const long long power = std::clamp(s.point + exponent, -100000LL, 100000LL);
    const long long scale = power - static_cast<long long>(s.count);
    if (s.count == 0) {
        // zero
    } else if (double_arithmetic_rounds_once && s.count <= 15 && scale >= -22 && scale <= 22) {
        // The digits as a whole number, and the power of ten, are exact in
        // a double; one multiplication or division rounds correctly.
        long long whole = 0;
        for (std::size_t i = 0; i < s.count; ++i) whole = whole * 10 + (s.digits[i] - '0');
        value = static_cast<double>(whole);
        value = scale >= 0 ? value * exact_powers_of_ten[scale] : value / exact_powers_of_ten[-scale];
    } else {
        bool beyond_range = false;
        value = nearest_double_exactly(s, power, scale, beyond_range);
        if (beyond_range) return false;
    }
    if (negative) value = -value;
    return true;
}

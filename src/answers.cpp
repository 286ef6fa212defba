#include "answers.hpp"

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "platform.hpp"
#include "texts.hpp"

namespace {

bool is_space(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');  // blank, \t \n \v \f \r
}

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// Called only when every byte received has been taken. Before the program
// asks the platform for more, and so may wait, what it has written goes out.
bool receive_more(Input& in) {
    in.discarded += in.end;
    in.next = in.end = 0;
    if (in.ended) return false;
    std::size_t received = 0;
    if (in.text == nullptr) {
        send_output();
        const long n = read_input(in.held, sizeof in.held);
        if (n > 0) received = static_cast<std::size_t>(n);
    } else {
        received = std::min({in.piece, sizeof in.held, in.text_size - in.text_next});
        if (received > 0) std::memcpy(in.held, in.text + in.text_next, received);
        in.text_next += received;
    }
    if (received == 0) {
        in.ended = true;
        return false;
    }
    in.end = received;
    return true;
}

// The next byte not yet taken (0 to 255), or -1 once the input has ended.
int peek(Input& in) {
    if (in.next == in.end && !receive_more(in)) return -1;
    return static_cast<unsigned char>(in.held[in.next]);
}

void take(Input& in) { ++in.next; }

// Takes bytes while `fits` accepts them; returns the first byte that does
// not fit, left unread, or -1 at the end of the input.
template <typename Fits>
int take_while(Input& in, Fits fits) {
    for (;;) {
        const char* at = in.held + in.next;
        const char* const end = in.held + in.end;
        while (at != end && fits(static_cast<unsigned char>(*at))) ++at;
        in.next = static_cast<std::size_t>(at - in.held);
        if (at != end) return static_cast<unsigned char>(*at);
        if (!receive_more(in)) return -1;
    }
}

// Takes a run of zeros, eight at a time where it can; how many. The count
// is 64 bits wide everywhere: a run of zeros can pass 4 GiB.
std::uint64_t take_zeros(Input& in) {
    std::uint64_t count = 0;
    for (;;) {
        const char* at = in.held + in.next;
        const char* const end = in.held + in.end;
        while (end - at >= 8 && std::memcmp(at, "00000000", 8) == 0) at += 8;
        while (at != end && *at == '0') ++at;
        count += static_cast<std::size_t>(at - (in.held + in.next));
        in.next = static_cast<std::size_t>(at - in.held);
        if (at != end || !receive_more(in)) return count;
    }
}

// Takes everything up to the next white space, without keeping it.
void take_rest_of_token(Input& in) {
    for (;;) {
        const char* at = in.held + in.next;
        const char* const end = in.held + in.end;
        // Eight bytes at a time while none of them is below 0x21; every
        // white-space byte is.
        constexpr std::uint64_t ones = 0x0101010101010101u;
        std::uint64_t eight;
        while (end - at >= 8) {
            std::memcpy(&eight, at, 8);
            if (((eight - ones * 0x21) & ~eight & (ones * 0x80)) != 0) break;
            at += 8;
        }
        while (at != end && !is_space(static_cast<unsigned char>(*at))) ++at;
        in.next = static_cast<std::size_t>(at - in.held);
        if (at != end || !receive_more(in)) return;
    }
}

// Where the answer begins is noted for the record (`Input::record`).
bool skip_white_space(Input& in) {
    const bool more = take_while(in, is_space) != -1;
    in.answer_start = bytes_taken(in);
    return more;
}

// Counts of decimal places and exponents stop here; a number this far from
// one is beyond every range long before.
constexpr long long saturated = 1000000000000000LL;

// The digits of a decimal number that can decide its nearest double: the
// value is 0.DIGITS × 10^point. A double halfway between two neighbours has
// at most 767 significant digits, so 800 digits and a mark for any non-zero
// digit after them round exactly as the whole text would.
constexpr std::size_t kept_significant_digits = 800;
struct Significand {
    char digits[kept_significant_digits];
    std::size_t count = 0;
    bool nonzero_after = false;
    long long point = 0;
};

void add_digit(Significand& s, unsigned char c) {
    if (s.count < kept_significant_digits) s.digits[s.count++] = static_cast<char>(c);
    else if (c != '0') s.nonzero_after = true;
}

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

// The nearest double to ±0.DIGITS × 10^exponent; false when it lies beyond
// the range of double precision. Below the range it is a zero of its sign.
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

// At namespace scope, set up before main starts: no guard to check at each
// use, as a function's static would have.
Input standard_answers;

}  // namespace

Input& standard_input() { return standard_answers; }

Input text_input(const char* text, std::size_t size, std::size_t piece) {
    Input in;
    in.text = text;
    in.text_size = size;
    in.piece = std::max<std::size_t>(piece, 1);
    return in;
}

void pause_point(Input& in) {
    // The bytes not yet taken move to the front, and the room after them
    // takes what was typed ahead; one byte of it stays for a line end.
    in.discarded += in.next;
    std::memmove(in.held, in.held + in.next, in.end - in.next);
    in.end -= in.next;
    in.next = 0;
    const std::size_t room = in.ended ? 0 : sizeof in.held - in.end;
    const TypedAhead typed = pause_for_key_press(in.held + in.end, room > 0 ? room - 1 : 0);
    in.end += typed.size;
    const bool answer_in_part = in.end > 0 && !is_space(static_cast<unsigned char>(in.held[in.end - 1]));
    if (typed.taken && answer_in_part && room > 0) in.held[in.end++] = '\n';
}

namespace {

bool take_decimal(Input& in, float& value) {
    if (!skip_white_space(in)) return false;
    int c = peek(in);
    const bool negative = c == '-';
    if (c == '+' || c == '-') take(in);

    Significand s;
    bool seen_digit = take_zeros(in) > 0;
    c = take_while(in, [&](unsigned char digit) {
        if (!is_digit(digit)) return false;
        add_digit(s, digit);
        if (s.point < saturated) ++s.point;
        return true;
    });
    seen_digit = seen_digit || s.count > 0;
    if (c == '.') {
        take(in);
        if (s.count == 0) {
            const std::uint64_t zeros = take_zeros(in);
            seen_digit = seen_digit || zeros > 0;
            s.point = -static_cast<long long>(std::min<std::uint64_t>(zeros, saturated));
        }
        c = take_while(in, [&](unsigned char digit) {
            if (!is_digit(digit)) return false;
            seen_digit = true;
            add_digit(s, digit);
            return true;
        });
    }
    if (!seen_digit) return false;

    long long exponent = 0;
    if (c == 'e' || c == 'E') {
        take(in);
        c = peek(in);
        const bool exponent_negative = c == '-';
        if (c == '+' || c == '-') take(in);
        take_while(in, [&](unsigned char digit) {
            if (!is_digit(digit)) return false;
            if (exponent < saturated) exponent = exponent * 10 + (digit - '0');
            return true;
        });
        if (exponent_negative) exponent = -exponent;
    }

    double nearest;
    if (!nearest_double(s, exponent, negative, nearest)) return false;
    value = static_cast<float>(nearest);
    return true;
}

bool take_whole_number(Input& in, std::int32_t& value) {
    if (!skip_white_space(in)) return false;
    int c = peek(in);
    const bool negative = c == '-';
    if (c == '+' || c == '-') take(in);
    constexpr long long limit = 2147483648LL;
    long long magnitude = 0;
    bool seen_digit = false;
    take_while(in, [&](unsigned char digit) {
        if (!is_digit(digit)) return false;
        seen_digit = true;
        if (magnitude <= limit) magnitude = magnitude * 10 + (digit - '0');
        return true;
    });
    if (!seen_digit || magnitude > limit || (!negative && magnitude == limit)) return false;
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

bool take_character(Input& in, char& value) {
    if (!skip_white_space(in)) return false;
    value = in.held[in.next];
    take(in);
    return true;
}

bool take_token(Input& in, Token& value) {
    if (!skip_white_space(in)) return false;
    value.start_size = 0;
    const int after = take_while(in, [&](unsigned char c) {
        if (is_space(c) || value.start_size == token_kept_bytes) return false;
        value.start[value.start_size++] = static_cast<char>(c);
        return true;
    });
    value.longer = after != -1 && !is_space(static_cast<unsigned char>(after));
    if (value.longer) take_rest_of_token(in);
    return true;
}

double number_of(float value) { return value; }
double number_of(std::int32_t value) { return value; }
double number_of(char) { return 0; }
double number_of(const Token&) { return 0; }

// The latest read is always kept; the others only from the record's start
// on, while there is room.
void note(AnswerRecord& record, const AnswerRead& read) {
    record.last = read;
    if (read.end <= record.from && read.start < record.from) return;
    if (record.count < answer_reads_kept) record.reads[record.count++] = read;
    else record.cut = true;
}

// A read, noted in the record where one is kept: every read skips white
// space first, which notes where its answer begins. (`take` is a lambda,
// called directly: the wait for more input inside it must stay a direct
// call for the web build.)
template <typename Value, typename Take>
bool noted(Input& in, Value& value, Take take) {
    const bool readable = take(in, value);
    if (in.record != nullptr)
        note(*in.record, {in.answer_start, bytes_taken(in), readable, readable ? number_of(value) : 0});
    return readable;
}

}  // namespace

std::uint64_t bytes_taken(const Input& in) { return in.discarded + in.next; }

bool read_decimal(Input& in, float& value) {
    return noted(in, value, [](Input& from, float& to) { return take_decimal(from, to); });
}
bool read_whole_number(Input& in, std::int32_t& value) {
    return noted(in, value, [](Input& from, std::int32_t& to) { return take_whole_number(from, to); });
}
bool read_character(Input& in, char& value) {
    return noted(in, value, [](Input& from, char& to) { return take_character(from, to); });
}
bool read_token(Input& in, Token& value) {
    return noted(in, value, [](Input& from, Token& to) { return take_token(from, to); });
}

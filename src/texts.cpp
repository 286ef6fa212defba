#include "texts.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform.hpp"

namespace {

// Text is held here until the program is about to wait or to end, so that
// the texts between two waits go to the platform together.
char held_output[65536];
std::size_t held_size = 0;

void hand_on(const char* text, std::size_t size) {
    if (!write_output(text, size)) std::exit(output_lost);
}

}  // namespace

void send_output() {
    const std::size_t size = held_size;
    held_size = 0;
    if (size > 0) hand_on(held_output, size);
}

void write_text(std::string_view text) {
    if (text.size() > sizeof held_output - held_size) send_output();
    if (text.size() > sizeof held_output) {
        hand_on(text.data(), text.size());
        return;
    }
    std::memcpy(held_output + held_size, text.data(), text.size());
    held_size += text.size();
}

namespace {

// The first seven decimal digits of a positive finite float's exact value,
// whether any digit after them is not zero, and the power of ten of the
// first digit: as much as rounding it to six significant digits needs.
struct LeadingDigits {
    char digits[7];
    bool nonzero_after;
    int exponent;
};

// A float is m × 2^e, with m < 2^24 and -149 <= e <= 104: the whole number
// m × 2^e, or m × 5^-e × 10^e, of at most 112 digits. That whole number is
// worked out exactly, in limbs of nine decimal digits.
LeadingDigits leading_digits(std::uint32_t m, int e) {
    constexpr std::uint32_t limb_base = 1000000000;
    std::uint32_t limbs[14] = {m};  // least significant first; 13 hold 117 digits
    int used = 1;
    for (int left = e < 0 ? -e : e; left > 0;) {
        // At most 2^13 or 5^13 (below 2^31) at a time: a limb times the
        // factor, plus the carry, stays within 64 bits.
        const int step = left < 13 ? left : 13;
        std::uint32_t factor = 1;
        for (int i = 0; i < step; ++i) factor *= e < 0 ? 5 : 2;
        left -= step;
        std::uint64_t carry = 0;
        for (int i = 0; i < used; ++i) {
            const std::uint64_t product = std::uint64_t{limbs[i]} * factor + carry;
            limbs[i] = static_cast<std::uint32_t>(product % limb_base);
            carry = product / limb_base;
        }
        for (; carry != 0; carry /= limb_base) limbs[used++] = static_cast<std::uint32_t>(carry % limb_base);
    }
    LeadingDigits leading{{'0', '0', '0', '0', '0', '0', '0'}, false, e < 0 ? e - 1 : -1};
    int count = 0;
    for (int i = used - 1; i >= 0; --i) {
        for (std::uint32_t place = limb_base / 10; place > 0; place /= 10) {
            const char digit = static_cast<char>('0' + limbs[i] / place % 10);
            if (count == 0 && digit == '0') continue;  // before the first digit
            if (count < 7) leading.digits[count] = digit;
            else if (digit != '0') leading.nonzero_after = true;
            ++count;
        }
    }
    leading.exponent += count;
    return leading;
}

}  // namespace

// printf's "%.6g", written here rather than asked of the C library, whose
// printf brings long double arithmetic into the page: six significant
// digits, rounded on the exact value, a tie to the even digit; the plain
// form for powers of ten from -4 to 5, else d.ddddde±XX; no trailing zeros.
ScoreText score_text(float value) {
    ScoreText score{"0", 1};
    if (value == 0) return score;  // of either sign
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    char* at = score.characters;
    if (bits >> 31 != 0) *at++ = '-';
    const std::uint32_t field = bits >> 23 & 0xff;
    const std::uint32_t fraction = bits & 0x7fffff;
    if (field == 0xff) {
        std::memcpy(at, fraction != 0 ? "nan" : "inf", 3);
        score.size = static_cast<std::size_t>(at + 3 - score.characters);
        return score;
    }
    LeadingDigits leading = field != 0 ? leading_digits(fraction | 1u << 23, static_cast<int>(field) - 150)
                                       : leading_digits(fraction, -149);
    char* const digits = leading.digits;
    int exponent = leading.exponent;
    const int seventh = digits[6] - '0';
    if (seventh > 5 || (seventh == 5 && (leading.nonzero_after || (digits[5] - '0') % 2 != 0))) {
        int i = 5;
        for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits[0] = '1';  // 999999.5 becomes 1000000
            ++exponent;
        }
    }
    int kept = 6;
    while (kept > 1 && digits[kept - 1] == '0') --kept;

    if (exponent < -4 || exponent >= 6) {
        *at++ = digits[0];
        if (kept > 1) *at++ = '.';
        for (int i = 1; i < kept; ++i) *at++ = digits[i];
        *at++ = 'e';
        *at++ = exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;  // 45 at most
        *at++ = static_cast<char>('0' + magnitude / 10);
        *at++ = static_cast<char>('0' + magnitude % 10);
    } else if (exponent < 0) {
        *at++ = '0';
        *at++ = '.';
        for (int i = exponent + 1; i < 0; ++i) *at++ = '0';
        for (int i = 0; i < kept; ++i) *at++ = digits[i];
    } else {
        for (int i = 0; i <= exponent || i < kept; ++i) {
            if (i == exponent + 1) *at++ = '.';
            *at++ = i < kept ? digits[i] : '0';
        }
    }
    score.size = static_cast<std::size_t>(at - score.characters);
    return score;
}

void write_score(float value) { write_text(text_of(score_text(value))); }

[[noreturn]] void end_for_unreadable_answer() {
    write_text("\nNo readable answer. The program ends here.\n");
    send_output();
    std::exit(no_readable_answer);
}

// libFuzzer target for the four reads, the program's whole contact with its
// input. One answer stream, handed over a few bytes at a time, is read by a
// sequence of reads that the input chooses, and every read is checked
// against a plain model of its form: whether it is readable, the value it
// stores, and exactly how much of the stream it takes.
//
// The fuzz input:
//   byte 0      how many bytes the stream hands over at once (1 to 64, a few
//               larger sizes around the decimal read's limits, or the default)
//   bytes 1-4   the order of the reads, two bits each from the lowest:
//               0 decimal, 1 whole number, 2 character, 3 token; the sixteen
//               reads repeat until the stream is used up or stops moving
//   the rest    the answer text
//
// Any disagreement is printed to standard error and the run aborts.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "answers.hpp"
#include "text_answers.hpp"

namespace {

using std::size_t;
using std::string;

// The model's own view of the forms, written without looking at the reads.
bool is_white(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool is_sign(unsigned char c) { return c == '+' || c == '-'; }

size_t skip_white(const string& text, size_t at) {
    while (at < text.size() && is_white(static_cast<unsigned char>(text[at]))) ++at;
    return at;
}

size_t skip_digits(const string& text, size_t at) {
    while (at < text.size() && is_digit(static_cast<unsigned char>(text[at]))) ++at;
    return at;
}

bool sign_at(const string& text, size_t at) {
    return at < text.size() && is_sign(static_cast<unsigned char>(text[at]));
}

// What a read should do from a given place in the text: whether its answer
// is readable, where the next read starts, and what it stores.
struct Expected {
    bool readable = false;
    size_t after = 0;
    float decimal = 0;
    std::int32_t whole = 0;
    char character = 0;
    string token_start;
    bool token_longer = false;
};

// Optional sign; digits with at most one point, at least one digit in all;
// then, only after that, e or E with an optional sign and digits. Its value
// is strtod's, rounded once more to float; beyond double range it is
// unreadable. The sign and the point are taken even when no digit follows.
Expected expect_decimal(const string& text, size_t at) {
    Expected e;
    at = skip_white(text, at);
    e.after = at;
    if (at == text.size()) return e;
    const size_t start = at;
    if (sign_at(text, at)) ++at;
    size_t digits_end = skip_digits(text, at);
    size_t digits = digits_end - at;
    at = digits_end;
    if (at < text.size() && text[at] == '.') {
        digits_end = skip_digits(text, at + 1);
        digits += digits_end - (at + 1);
        at = digits_end;
    }
    e.after = at;
    if (digits == 0) return e;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (sign_at(text, at)) ++at;
        at = skip_digits(text, at);
    }
    e.after = at;
    // Exactly the text the read takes, and nothing after it. It holds only
    // signs, digits, a point and an e, so strtod sees a decimal number and
    // never a hexadecimal one, an infinity or a NaN; where the exponent has
    // no digits ("5e", "5e-") strtod stops before the e, at the same value.
    const string taken = text.substr(start, at - start);
    const double nearest = std::strtod(taken.c_str(), nullptr);
    if (std::isinf(nearest)) return e;  // beyond the range of double
    e.readable = true;
    e.decimal = static_cast<float>(nearest);
    return e;
}

// Optional sign and decimal digits; readable with at least one digit and a
// value in the range of int32_t.
Expected expect_whole_number(const string& text, size_t at) {
    Expected e;
    at = skip_white(text, at);
    e.after = at;
    if (at == text.size()) return e;
    const bool negative = text[at] == '-';
    if (sign_at(text, at)) ++at;
    const size_t digits_start = at;
    constexpr std::uint64_t beyond = 1ULL << 40;  // stays put once past int32_t
    std::uint64_t magnitude = 0;
    for (; at < text.size() && is_digit(static_cast<unsigned char>(text[at])); ++at)
        if (magnitude < beyond) magnitude = magnitude * 10 + static_cast<unsigned>(text[at] - '0');
    e.after = at;
    if (at == digits_start) return e;
    if (magnitude > (negative ? 2147483648ULL : 2147483647ULL)) return e;
    e.readable = true;
    e.whole = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                                 : static_cast<std::int64_t>(magnitude));
    return e;
}

// The first byte after white space, whatever it is.
Expected expect_character(const string& text, size_t at) {
    Expected e;
    at = skip_white(text, at);
    e.after = at;
    if (at == text.size()) return e;
    e.readable = true;
    e.character = text[at];
    e.after = at + 1;
    return e;
}

// Everything up to the next white space or the end; its first three bytes
// are kept, and whether more followed.
Expected expect_token(const string& text, size_t at) {
    Expected e;
    at = skip_white(text, at);
    e.after = at;
    if (at == text.size()) return e;
    size_t end = at;
    while (end < text.size() && !is_white(static_cast<unsigned char>(text[end]))) ++end;
    e.readable = true;
    e.token_start = text.substr(at, end - at < 3 ? end - at : 3);
    e.token_longer = end - at > 3;
    e.after = end;
    return e;
}

// Reporting.
const char* const read_names[] = {"read_decimal", "read_whole_number", "read_character", "read_token"};

string shown(const string& bytes, size_t limit = 80) {
    string out;
    for (size_t i = 0; i < bytes.size() && i < limit; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
    if (bytes.size() > limit) out += "...(" + std::to_string(bytes.size()) + " bytes)";
    return out;
}

string float_shown(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    char text[64];
    std::snprintf(text, sizeof text, "%.9g (0x%08x)", static_cast<double>(value), static_cast<unsigned>(bits));
    return text;
}

struct Context {
    const string* text;
    size_t piece;
    int read_number;
    int kind;
    size_t at;  // where the read started
};

[[noreturn]] void mismatch(const Context& c, const string& what) {
    std::fprintf(stderr,
                 "\nfuzz_reads: %s, read %d of the stream, %s\n"
                 "  stream of %zu bytes handed over %zu at a time; read started at byte %zu:\n"
                 "  \"%s\"\n",
                 read_names[c.kind], c.read_number, what.c_str(), c.text->size(), c.piece, c.at,
                 shown(c.text->substr(c.at)).c_str());
    std::abort();
}

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

size_t piece_for(std::uint8_t choice) {
    // Around the bytes that one decimal read keeps (800 significant digits)
    // and the stream's own chunk.
    static const size_t larger[] = {65, 100, 127, 255, 256, 799, 800, 801, 802, 1000, 4095, 4096, 8191, 65535};
    constexpr size_t larger_count = sizeof larger / sizeof larger[0];
    if (choice < 128) return (choice & 63u) + 1;
    if (choice < 192) return larger[(choice - 128u) % larger_count];
    return input_chunk_size;
}

constexpr int most_reads = 128;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size < 5) return 0;
    const size_t piece = piece_for(data[0]);
    const std::uint32_t order = static_cast<std::uint32_t>(data[1]) | static_cast<std::uint32_t>(data[2]) << 8 |
                                static_cast<std::uint32_t>(data[3]) << 16 | static_cast<std::uint32_t>(data[4]) << 24;
    const string text(reinterpret_cast<const char*>(data + 5), size - 5);

    Input in = text_input(text, piece);
    Context c{&text, piece, 0, 0, 0};
    size_t at = 0;             // the model's place in the text
    size_t at_cycle_start = 0;
    int reads_at_end = 0;      // reads made with nothing left

    for (c.read_number = 0; c.read_number < most_reads; ++c.read_number) {
        c.kind = static_cast<int>(order >> (2 * (c.read_number % 16)) & 3u);
        c.at = at;
        const bool nothing_left = at == text.size();
        Expected e;
        bool readable = false;
        switch (c.kind) {
            case 0: {
                e = expect_decimal(text, at);
                const float untouched = 12345.0f;
                float value = untouched;
                readable = read_decimal(in, value);
                if (readable != e.readable)
                    mismatch(c, readable ? "readable, expected unreadable" : "unreadable, expected readable");
                if (readable && !same_bits(value, e.decimal))
                    mismatch(c, "value " + float_shown(value) + ", expected " + float_shown(e.decimal) +
                                    " (strtod narrowed to float)");
                if (!readable && !same_bits(value, untouched))
                    mismatch(c, "an unreadable answer stored " + float_shown(value));
                break;
            }
            case 1: {
                e = expect_whole_number(text, at);
                const std::int32_t untouched = 12345;
                std::int32_t value = untouched;
                readable = read_whole_number(in, value);
                if (readable != e.readable)
                    mismatch(c, readable ? "readable, expected unreadable" : "unreadable, expected readable");
                if (readable && value != e.whole)
                    mismatch(c, "value " + std::to_string(value) + ", expected " + std::to_string(e.whole));
                if (!readable && value != untouched)
                    mismatch(c, "an unreadable answer stored " + std::to_string(value));
                break;
            }
            case 2: {
                e = expect_character(text, at);
                const char untouched = '?';
                char value = untouched;
                readable = read_character(in, value);
                if (readable != e.readable)
                    mismatch(c, readable ? "readable, expected unreadable" : "unreadable, expected readable");
                if (readable && value != e.character)
                    mismatch(c, "value \"" + shown(string(1, value)) + "\", expected \"" +
                                    shown(string(1, e.character)) + "\"");
                if (!readable && value != untouched) mismatch(c, "an unreadable answer stored a byte");
                break;
            }
            default: {
                e = expect_token(text, at);
                const Token untouched{{'u', 'n', 't'}, 3, true};
                Token value = untouched;
                readable = read_token(in, value);
                const string kept(kept_start(value));
                if (readable != e.readable)
                    mismatch(c, readable ? "readable, expected unreadable" : "unreadable, expected readable");
                if (readable && (kept != e.token_start || value.longer != e.token_longer))
                    mismatch(c, "kept \"" + shown(kept) + "\" longer=" + std::to_string(value.longer) +
                                    ", expected \"" + shown(e.token_start) +
                                    "\" longer=" + std::to_string(e.token_longer));
                if (!readable && (kept != kept_start(untouched) || value.longer != untouched.longer))
                    mismatch(c, "an unreadable answer stored a token");
                break;
            }
        }
        // What is left is exactly the text after what the read should have
        // taken: a suffix of what was there before, with the white space in
        // front of the answer and the whole answer gone, and nothing more.
        if (e.after < at) mismatch(c, "the model went backwards");
        const string left = unread(in);
        if (left.size() != text.size() - e.after ||
            std::memcmp(left.data(), text.data() + e.after, left.size()) != 0)
            mismatch(c, "left \"" + shown(left) + "\", expected to leave \"" + shown(text.substr(e.after)) + "\"");
        at = e.after;

        if (nothing_left && ++reads_at_end == 2) break;  // the end stays the end
        if (c.read_number % 16 == 15) {
            if (at == at_cycle_start) break;  // no read of the sixteen moves on
            at_cycle_start = at;
        }
    }
    return 0;
}

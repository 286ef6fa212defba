#include "answers.hpp"

#include <algorithm>
#include <cstring>

#include "decimal_to_double.hpp"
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

// At namespace scope, set up before main starts: no guard to check at each
// use, as a function's static would have.
Input standard_answers;

}  // namespace

Input& standard_input() { return standard_answers; }

Input text_input(const char* text, std::size_t size, std::size_t piece) {
    Input in;
    start_text_input(in, text, size, piece);
    return in;
}

void start_text_input(Input& in, const char* text, std::size_t size, std::size_t piece) {
    // The bytes held stay as they are: no read looks past `end`.
    in.text = text;
    in.text_size = size;
    in.text_next = 0;
    in.piece = std::max<std::size_t>(piece, 1);
    in.next = in.end = 0;
    in.ended = false;
    in.discarded = 0;
    in.answer_start = 0;
    in.record = nullptr;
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

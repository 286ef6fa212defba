// The answers: one continuous stream of bytes, and the four reads that take
// answers from it. Each read skips white space first, takes only what fits
// its form and leaves the rest for the next read, of whichever question.
// Memory is fixed: a read keeps only what can decide its answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

constexpr std::size_t input_chunk_size = 65536;

struct Input {
    // A fixed text (tests), the caller's, handed over piece by piece; with
    // none, the answers are standard input's.
    const char* text = nullptr;
    std::size_t text_size = 0;
    std::size_t text_next = 0;
    std::size_t piece = input_chunk_size;  // most bytes of the text handed over at once
    std::size_t next = 0;                  // first byte of `held` that no read has taken
    std::size_t end = 0;                   // end of the bytes in `held`
    bool ended = false;                    // the source has reported the end of input
    alignas(64) char held[input_chunk_size];  // bytes received and not yet discarded
};

Input& standard_input();
// Answers from a fixed text and nothing more, received `piece` bytes at a
// time. The text stays the caller's, and must outlast the reads.
Input text_input(const char* text, std::size_t size, std::size_t piece = input_chunk_size);

// A pause between results (the platform's). Answers typed ahead at a
// terminal before it, which the platform took to wait for the key, join the
// stream after the bytes already received; an answer typed only in part
// ends where the pause began, so that nothing typed after the pause is
// glued to it.
void pause_point(Input& answers);

// A token answer as far as a grade code can match it: its first bytes, and
// whether more followed.
constexpr std::size_t token_kept_bytes = 3;
struct Token {
    char start[token_kept_bytes] = {};
    std::size_t start_size = 0;  // bytes kept in `start`
    bool longer = false;
};

inline std::string_view kept_start(const Token& token) { return {token.start, token.start_size}; }

// Each read returns false when its answer is unreadable or the input has
// ended before any character of it.
bool read_decimal(Input& in, float& value);
bool read_whole_number(Input& in, std::int32_t& value);
bool read_character(Input& in, char& value);
bool read_token(Input& in, Token& value);

// The answers: one continuous stream of bytes, and the four reads that take
// answers from it. Each read skips white space first, takes only what fits
// its form and leaves the rest for the next read, of whichever question.
// Memory is fixed: a read keeps only what can decide its answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

constexpr std::size_t input_chunk_size = 65536;

struct AnswerRecord;

struct Input {
    // A fixed text (tests, the web page's check), the caller's, handed over
    // piece by piece; with none, the answers are standard input's. Every
    // member but `held` is set again by start_text_input.
    const char* text = nullptr;
    std::size_t text_size = 0;
    std::size_t text_next = 0;
    std::size_t piece = input_chunk_size;  // most bytes of the text handed over at once
    std::size_t next = 0;                  // first byte of `held` that no read has taken
    std::size_t end = 0;                   // end of the bytes in `held`
    bool ended = false;                    // the source has reported the end of input
    alignas(64) char held[input_chunk_size];  // bytes received and not yet discarded
    std::uint64_t discarded = 0;           // bytes of the stream before those in `held`
    std::uint64_t answer_start = 0;        // where the last answer began, after white space
    AnswerRecord* record = nullptr;        // where the reads are noted, if anywhere
};

// Where the next read goes on: the count of the stream's bytes taken so far.
std::uint64_t bytes_taken(const Input& in);

// What the reads took, noted where it is asked for (the web page checks a
// typed line with it; native builds leave it off). Each read is noted where
// its answer began, after the white space, and where the read stopped
// taking; whether it was readable; and the number that the decimal and
// whole-number reads stored. The reads that take a byte at `from` or
// later, or begin there or later, are kept, the first `answer_reads_kept`
// of them.
constexpr std::size_t answer_reads_kept = 64;
struct AnswerRead {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    bool readable = false;
    double number = 0;
};
struct AnswerRecord {
    std::uint64_t from = 0;
    std::size_t count = 0;
    bool cut = false;  // a read that would have been kept came after the last one kept
    AnswerRead reads[answer_reads_kept];
    AnswerRead last;  // the latest read of all
};

Input& standard_input();
// Answers from a fixed text and nothing more, received `piece` bytes at a
// time. The text stays the caller's, and must outlast the reads.
Input text_input(const char* text, std::size_t size, std::size_t piece = input_chunk_size);
// The same, made of `in` in place, whatever it read before: an Input is
// mostly its 64 KiB of bytes held, more than a stack frame should hold
// where the stack is small (the web page's).
void start_text_input(Input& in, const char* text, std::size_t size, std::size_t piece = input_chunk_size);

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

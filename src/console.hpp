// Console conventions shared by every question of the dialogue: how answers
// are read from the one input stream, how texts and scores are written, the
// pause between results, and the end of a run whose input can give no answer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Answers come from one continuous stream: what a read does not take stays
// in `held` for the next read, of whichever question.
struct Input {
    int source = -1;       // descriptor that further answers come from; -1: none
    std::string held;      // bytes received so far and not yet discarded
    std::size_t next = 0;  // first byte of `held` that no read has taken
    bool ended = false;    // the source has reported the end of input
};

Input& standard_input();
Input text_input(std::string text);  // answers from a fixed text, nothing more
std::string_view unread(const Input& in);

// Each read skips white space first and returns false when its answer is
// unreadable or the input has ended before any character of it.
bool read_decimal(Input& in, float& value);
bool read_whole_number(Input& in, std::int32_t& value);
bool read_character(Input& in, char& value);
bool read_token(Input& in, std::string& value);

void set_up_console();
void write_text(std::string_view text);
std::string score_text(float value);
void write_score(float value);
void pause_point();
[[noreturn]] void end_for_unreadable_answer();

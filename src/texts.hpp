// What the program writes: its texts and scores, held until the program is
// about to wait or to end, and the end of a run.
#pragma once

#include <cstddef>
#include <string_view>

// Exit statuses.
constexpr int run_complete = 0;
constexpr int no_readable_answer = 1;
constexpr int output_lost = 2;

void write_text(std::string_view text);

// A score as the program writes it: six significant digits, at most 12
// characters ("-1.17549e-38"); for an infinity or NaN a word of its own.
struct ScoreText {
    char characters[16];
    std::size_t size;
};
ScoreText score_text(float value);
inline std::string_view text_of(const ScoreText& score) { return {score.characters, score.size}; }
void write_score(float value);

// Hands everything written so far to the platform. When it cannot be handed
// on, the run ends at once with status `output_lost`.
void send_output();

[[noreturn]] void end_for_unreadable_answer();

// What the program writes: its texts and scores, held until the program is
// about to wait or to end, and the end of a run.
#pragma once

#include <string>
#include <string_view>

// Exit statuses.
constexpr int run_complete = 0;
constexpr int no_readable_answer = 1;
constexpr int output_lost = 2;

void write_text(std::string_view text);
std::string score_text(float value);
void write_score(float value);

// Hands everything written so far to the platform. When it cannot be handed
// on, the run ends at once with status `output_lost`.
void send_output();

[[noreturn]] void end_for_unreadable_answer();

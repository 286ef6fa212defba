#include "texts.hpp"

#include <cstdio>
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

ScoreText score_text(float value) {
    ScoreText score{"0", 1};
    if (value == 0) return score;
    // Six significant digits, rounded correctly by every C library the
    // program is built with; the "C" locale holds (the program never calls
    // setlocale), so the point is a full stop and digits are never grouped.
    const int size = std::snprintf(score.characters, sizeof score.characters, "%.6g", static_cast<double>(value));
    score.size = size > 0 ? static_cast<std::size_t>(size) : 0;
    return score;
}

void write_score(float value) { write_text(text_of(score_text(value))); }

[[noreturn]] void end_for_unreadable_answer() {
    write_text("\nNo readable answer. The program ends here.\n");
    send_output();
    std::exit(no_readable_answer);
}

// What the program needs of the platform, one implementation per platform:
// raw standard input and output, and the pause between results. The
// platforms stand below the dialogue and the answer stream: they hand bytes
// up and take bytes down, and know nothing of answers.
#pragma once

#include <cstddef>

// At start-up, before anything is written or read.
void set_up_platform();

// Waits for input if none is there yet. The number of bytes read; 0 at the
// end of the input, and also when it cannot be read, which ends it as well.
long read_input(char* to, std::size_t room);

// Hands all of `text` to standard output; false when it cannot.
bool write_output(const char* text, std::size_t size);

// What the user had typed when a pause began, which belongs to the reads
// after it. Where the platform leaves it in the terminal or console, the
// pause takes nothing (POSIX has to read it to tell the key that ends the
// pause from it).
struct TypedAhead {
    std::size_t size = 0;  // bytes put into the caller's room
    bool taken = false;    // read from the terminal: an answer typed in part ends there
};

// At a terminal: sends all written text on, then waits until the user lets
// the pause end. What was typed before the pause began is put into
// `typed_ahead`, at most `room` bytes of it, when the platform takes it.
// Where the terminal can never be read again, the run ends here, as it does
// without a readable answer (end_for_unreadable_answer).
TypedAhead pause_for_key_press(char* typed_ahead, std::size_t room);

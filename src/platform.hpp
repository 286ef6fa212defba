// What the program needs of the platform, one implementation per platform:
// raw standard input and output, and the pause between results.
#pragma once

#include <cstddef>

// At start-up, before anything is written or read.
void set_up_platform();

// Waits for input if none is there yet. The number of bytes read; 0 at the
// end of the input, and also when it cannot be read, which ends it as well.
long read_input(char* to, std::size_t room);

// Hands all of `text` to standard output; false when it cannot.
bool write_output(const char* text, std::size_t size);

// At a terminal: sends all written text on, then waits until the user lets
// the pause end. Answers typed ahead stay for the reads after it.
void pause_point();

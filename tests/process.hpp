// Runs the program as a user would: with answers piped in, or at a
// pseudo-terminal, seeing what it writes and how it ends.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <limits>
#include <string>

struct Finished {
    std::string output;  // everything written to standard output
    std::string errors;  // everything written to standard error
    int status = -1;     // exit status, or -1 when it did not exit normally
    int signal = 0;      // the signal that ended it, if one did
    bool timed_out = false;
    long peak_memory_kib = 0;  // largest resident set of the program
};

// Runs the program with `input` as its whole standard input. With
// `read_at_most`, standard output is closed after that many bytes, as when
// the program is piped into a reader that quits early.
Finished run_with_input(const std::string& input,
                        std::chrono::seconds limit = std::chrono::seconds(60),
                        std::size_t read_at_most = std::numeric_limits<std::size_t>::max());

// A run at a pseudo-terminal: keys are typed at the master side, and the
// screen collects everything that the terminal shows.
struct TerminalRun {
    int master = -1;
    pid_t pid = -1;
    std::string screen;
};

// False when no pseudo-terminal can be opened here. With `output_file`, the
// program's standard output goes to that file instead of the terminal.
bool start_at_terminal(TerminalRun& run, const char* output_file = nullptr);
void type_keys(TerminalRun& run, const std::string& keys);
// Waits until the screen, from `from` on, holds `text`; false on timeout.
bool wait_for_text(TerminalRun& run, const std::string& text, std::size_t from = 0,
                   std::chrono::milliseconds limit = std::chrono::milliseconds(10000));
// True when nothing more shows up on the screen for `quiet` and the program
// is still running: it is waiting.
bool stays_waiting(TerminalRun& run,
                   std::chrono::milliseconds quiet = std::chrono::milliseconds(300));
// Waits for the program to end; the raw wait status, or -1 on timeout.
int wait_for_end(TerminalRun& run, std::chrono::milliseconds limit = std::chrono::milliseconds(10000));

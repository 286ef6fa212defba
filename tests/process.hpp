// Runs the program as a user would: with answers piped in, or at a
// pseudo-terminal, seeing what it writes and how it ends.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

// Whether these tests and the program are built with AddressSanitizer.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool under_sanitizers = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool under_sanitizers = true;
#else
constexpr bool under_sanitizers = false;
#endif
#else
constexpr bool under_sanitizers = false;
#endif

struct Finished {
    std::string output;  // everything written to standard output
    std::string errors;  // everything written to standard error
    int status = -1;     // exit status, or -1 when it did not exit normally
    int signal = 0;      // the signal that ended it, if one did
    bool timed_out = false;
    long peak_memory_kib = 0;  // largest resident set of the program (piped runs)
};

// Runs the program with `input` as its whole standard input. With
// `read_at_most`, standard output is closed after that many bytes, as when
// the program is piped into a reader that quits early.
Finished run_with_input(const std::string& input,
                        std::chrono::seconds limit = std::chrono::seconds(60),
                        std::size_t read_at_most = std::numeric_limits<std::size_t>::max());

// Input far larger than a test would hold: each part's bytes, `repeat`
// times over, streamed to the program as it reads.
struct InputPart {
    std::string bytes;
    std::size_t repeat = 1;
};
Finished run_with_parts(const std::vector<InputPart>& input,
                        std::chrono::seconds limit = std::chrono::seconds(120));

// In the sanitizer builds, LeakSanitizer looks for leaks as the program
// ends; this turns that off (or on again) for the runs started meanwhile.
// The check stops the program's threads with ptrace, which stop signals
// derail, and takes some 12 MiB for a moment, more than the program.
void check_leaks_at_exit(bool check);

// How the program's standard streams are handed to it, where a test needs
// more than a pipe each way.
struct PipeSetup {
    bool non_blocking_input = false;          // O_NONBLOCK on standard input
    std::chrono::milliseconds input_delay{0};  // the input is written this late
    const char* output_file = nullptr;        // standard output goes here...
    bool output_closed = false;               // ...or is closed
    bool no_file_size = false;                // the file-size limit is 0 (`ulimit -f 0`)
    bool non_blocking_output = false;         // O_NONBLOCK on standard output's pipe
    // Standard output's pipe is read only once it is full and the program
    // waits on it (or has ended): its writes meet a full pipe first.
    bool output_read_once_full = false;
};
Finished run_with_setup(const std::string& input, const PipeSetup& setup,
                        std::chrono::seconds limit = std::chrono::seconds(20));

// A run at a pseudo-terminal: keys are typed at the master side, and the
// screen collects everything that the terminal shows.
struct TerminalRun {
    int master = -1;
    int output = -1;     // the reading end of standard output's pipe, if it has one
    pid_t pid = -1;      // the process to wait for
    pid_t program = -1;  // the program itself, to send signals to
    std::string screen;
};

struct TerminalSetup {
    const char* output_file = nullptr;  // standard output to this file, not the terminal
    bool output_to_pipe = false;        // ...or into a pipe: run.output reads it
    std::vector<int> ignored_signals;   // ignored when the program starts
    bool non_blocking_input = false;    // O_NONBLOCK on the terminal
    // The terminal is set as by `stty -icanon min 0 time N`: no line
    // editing, and a read returns after N tenths of a second, with nothing
    // when nothing was typed (-1: the terminal as it was opened).
    int non_canonical_time = -1;
    // The program runs in a process group of its own in the foreground,
    // under a parent in the same session, as a shell runs it: stop signals
    // then stop it. Its exit is passed on by that parent.
    bool job_control = false;
    // The terminal cannot be opened by its name (it is made unreadable and
    // the program runs as another user; needs root).
    bool terminal_name_unusable = false;
    // The program has no controlling terminal: /dev/tty cannot be opened.
    bool no_controlling_terminal = false;
    // The most bytes a file may take from the program (`ulimit -f`, in
    // bytes; -1: no limit set).
    long long file_size_limit = -1;
};

// False when no pseudo-terminal can be opened here.
bool start_at_terminal(TerminalRun& run, const TerminalSetup& setup = {});

// An interactive shell at a pseudo-terminal, as a user has one, in place of
// the program: `shell` (dash, bash) found on PATH, with the prompt
// `shell_prompt`, no start-up files and no history kept. The program's path
// is $TALLIMARK there, and each of `environment` ("NAME=VALUE") is set too.
// run.pid is the shell; run.program is left for the test to find (see
// foreground_job). False when the shell is not installed or no
// pseudo-terminal can be opened here.
extern const char* const shell_prompt;
bool start_shell_at_terminal(TerminalRun& run, const std::string& shell,
                             const std::vector<std::string>& environment = {});
// The process group in the terminal's foreground: a job of the shell's, or
// the shell itself.
pid_t foreground_job(const TerminalRun& run);
// True when the program is stopped (by a stop signal).
bool is_stopped(const TerminalRun& run);
// True when the program sleeps: it waits, for input or for time to pass.
bool is_sleeping(const TerminalRun& run);
// How many times the program has gone to sleep so far.
long times_slept(const TerminalRun& run);
// The processor time that the program has taken so far, in its own code and
// in the system's for it.
std::chrono::milliseconds processor_time(const TerminalRun& run);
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

// The pause on POSIX systems, which have no pause command: a prompt, and one
// key press read at the terminal of standard input.
//
// While it waits, the terminal reads without its line editing and without
// echo, so that one key is enough and does not show; its signals keep
// working. The pause sets the terminal only while the program is in the
// foreground (posix_foreground.hpp): in the background the terminal and its
// settings are the shell's. The user's settings are given back on every way
// out: the end of the pause, a signal that ends the program, and a stop
// (the pause's are set again on continuing in the foreground).
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string_view>

#include "platform.hpp"
#include "posix_foreground.hpp"
#include "posix_io.hpp"
#include "posix_prompt.hpp"
#include "posix_signals.hpp"
#include "posix_wait.hpp"
#include "texts.hpp"

namespace {

termios terminal_before_pause;  // the user's, given back
termios terminal_during_pause;  // the pause's

// The prompt, and where it went. After a stop it is shown again, from the
// start of its line. The signal handler reads these.
constexpr std::string_view prompt_again = "\rPress any key to continue . . . ";
constexpr std::string_view prompt = prompt_again.substr(1);
volatile std::sig_atomic_t prompt_descriptor = STDOUT_FILENO;
volatile std::sig_atomic_t prompt_at_terminal = 0;
volatile std::sig_atomic_t waiting_for_key = 0;
volatile std::sig_atomic_t stopped_during_pause = 0;

// Whether standard input is a terminal, found at the first pause: 1 or 0,
// and -1 until then. (A namespace-scope flag, where a function-local static
// would need a guard from the C++ runtime library.)
int input_at_terminal = -1;

bool same_settings(const termios& a, const termios& b) {
    if (a.c_iflag != b.c_iflag || a.c_oflag != b.c_oflag || a.c_cflag != b.c_cflag || a.c_lflag != b.c_lflag)
        return false;
    for (std::size_t i = 0; i < NCCS; ++i)
        if (a.c_cc[i] != b.c_cc[i]) return false;
    return true;
}

// On continuing, in the foreground: whoever had the terminal meanwhile may
// have changed its settings, and written on the screen below the prompt.
// The pause takes up its settings, and when it had given them back for a
// stop or finds them changed, shows its prompt again.
void take_up_pause_again() {
    if (!in_foreground()) return;
    termios now{};
    const bool changed = tcgetattr(STDIN_FILENO, &now) != 0 || !same_settings(now, terminal_during_pause);
    tcsetattr(STDIN_FILENO, TCSANOW, &terminal_during_pause);
    if (waiting_for_key && (changed || stopped_during_pause)) {
        const std::string_view text = prompt_at_terminal ? prompt_again : prompt;
        if (write(prompt_descriptor, text.data(), text.size()) < 0) {
            // The wait goes on; a lost prompt shows in the next write.
        }
    }
    stopped_during_pause = 0;
}

// Runs with every pause signal blocked.
void on_signal_during_pause(int signal_number) {
    const int saved_errno = errno;
    if (signal_number == SIGCONT) {
        take_up_pause_again();
    } else {
        if (in_foreground()) tcsetattr(STDIN_FILENO, TCSANOW, &terminal_before_pause);
        if (is_stopping_signal(signal_number)) stopped_during_pause = 1;
        take_usual_effect(signal_number);
        // Continued, or the signal had no effect (a stop of a process group
        // that no shell looks after).
        if (in_foreground()) tcsetattr(STDIN_FILENO, TCSANOW, &terminal_during_pause);
    }
    errno = saved_errno;
}

void give_back_terminal() {
    const sigset_t mask = block_pause_signals();
    waiting_for_key = 0;
    if (in_foreground()) tcsetattr(STDIN_FILENO, TCSANOW, &terminal_before_pause);
    release_pause_signals();
    restore_signal_mask(mask);
}

// Waits until the program is in the foreground: only then are the settings
// found at the terminal the user's, to be given back. With the pause
// signals blocked, no stop comes between the look at the foreground and the
// change of settings. Where no shell can bring the program to the
// foreground any more, the key can no more be read than an answer could,
// and the run ends as it does without a readable answer; the terminal has
// its user's settings then (the pause has not taken it over yet, or has
// given it back).
bool take_over_terminal() {
    sigset_t mask;
    for (;;) {
        if (!wait_until_in_foreground()) end_for_unreadable_answer();
        mask = block_pause_signals();
        if (in_foreground()) break;
        restore_signal_mask(mask);
    }
    if (tcgetattr(STDIN_FILENO, &terminal_before_pause) != 0) {
        restore_signal_mask(mask);
        return false;
    }
    terminal_during_pause = terminal_before_pause;
    terminal_during_pause.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    terminal_during_pause.c_cc[VMIN] = 1;
    terminal_during_pause.c_cc[VTIME] = 0;
    stopped_during_pause = 0;
    catch_pause_signals(on_signal_during_pause);
    bool taken;
    while (!(taken = tcsetattr(STDIN_FILENO, TCSANOW, &terminal_during_pause) == 0) && errno == EINTR) {
    }
    restore_signal_mask(mask);
    if (!taken) give_back_terminal();
    return taken;
}

// Bytes typed before the pause began are answers to the next questions,
// set aside before the key is read. Without line editing, the terminal now
// hands over a line typed only in part as well; the key that ends the pause
// is what finishes that line in the user's eyes (the caller ends it there).
TypedAhead set_aside_typed_ahead(char* to, std::size_t room) {
    TypedAhead typed;
    typed.taken = true;
    while (typed.size < room && wait_until_ready(STDIN_FILENO, POLLIN, 0)) {
        const long n = read_waiting(STDIN_FILENO, to + typed.size, room - typed.size);
        if (n <= 0) break;
        typed.size += static_cast<std::size_t>(n);
    }
    return typed;
}

void show_prompt(int terminal, std::string_view text) {
    if (terminal >= 0) {
        write_waiting(terminal, text.data(), text.size());
    } else if (!write_output(text.data(), text.size())) {
        give_back_terminal();
        std::exit(output_lost);
    }
}

// The prompt, shown only while the program is in the foreground, looked at
// with the pause signals blocked: a Ctrl-Z and `bg` may have come since the
// terminal was taken over, and in the background the screen is the
// shell's. Not shown there, it is shown once the program is back, by
// take_up_pause_again or by the wait for the key.
void show_prompt_in_foreground(int terminal, std::string_view text) {
    const sigset_t mask = block_pause_signals();
    if (in_foreground()) show_prompt(terminal, text);
    else stopped_during_pause = 1;
    restore_signal_mask(mask);
}

// One key press arrives as a burst of bytes: a key, an escape sequence, a
// character of several bytes, a paste. The whole burst ends the pause and
// is discarded, so that no part of it is taken for an answer. False when
// no key came because the program is in the background, where the terminal
// fails the read (SIGTTIN ignored or blocked) rather than stop it.
bool take_key_press() {
    char bytes[256];
    const long n = read_waiting(STDIN_FILENO, bytes, sizeof bytes);
    if (n < 0 && errno == EIO && !in_foreground()) return false;
    if (n <= 0) return true;  // the input has ended: nothing to wait for
    while (wait_until_ready(STDIN_FILENO, POLLIN, 50) && read_waiting(STDIN_FILENO, bytes, sizeof bytes) > 0) {
    }
    return true;
}

// With the terminal taken over and the prompt shown: returns once a key
// ends the pause. Sent to the background meanwhile, where no read stops the
// program, the pause gives the terminal back and waits for the foreground
// as it does before it begins, then shows its prompt again. False when the
// terminal could not be taken over again (it is given back then).
bool wait_for_key(int terminal) {
    while (!take_key_press()) {
        give_back_terminal();
        if (!take_over_terminal()) return false;
        waiting_for_key = 1;
        show_prompt_in_foreground(terminal, terminal >= 0 ? prompt_again : prompt);
    }
    return true;
}

}  // namespace

TypedAhead pause_for_key_press(char* typed_ahead, std::size_t room) {
    // Without a terminal nothing waits here, and the text goes on with
    // whatever comes next.
    if (input_at_terminal < 0) input_at_terminal = isatty(STDIN_FILENO) ? 1 : 0;
    if (input_at_terminal == 0) return {};
    send_output();
    const int terminal = open_prompt_terminal();
    if (terminal >= 0) let_output_reach_its_reader();
    TypedAhead typed;
    if (take_over_terminal()) {
        typed = set_aside_typed_ahead(typed_ahead, room);
        prompt_descriptor = terminal >= 0 ? terminal : STDOUT_FILENO;
        prompt_at_terminal = terminal >= 0 ? 1 : 0;
        waiting_for_key = 1;
        show_prompt_in_foreground(terminal, prompt);
        if (wait_for_key(terminal)) {
            waiting_for_key = 0;
            show_prompt(terminal, "\n");
            give_back_terminal();
        }
    }
    if (terminal >= 0) close(terminal);
    return typed;
}

// POSIX systems (Linux, macOS): raw reads and writes on the standard
// descriptors, and a pause of the program's own, since there is no pause
// command: one key press read at the terminal of standard input.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <csignal>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "platform.hpp"
#include "texts.hpp"

namespace {

long long milliseconds_now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

// Waits until `fd` has bytes to read (or has ended) or can take a write;
// false on timeout (-1: none). A signal does not cut the wait short.
bool wait_until_ready(int fd, short event, int milliseconds) {
    const long long end_ms = milliseconds_now() + milliseconds;
    pollfd watched{fd, event, 0};
    for (;;) {
        const int ready = poll(&watched, 1, milliseconds);
        if (ready >= 0) return ready > 0;
        if (errno != EINTR && errno != EAGAIN) return false;
        if (milliseconds > 0) {
            const long long left = end_ms - milliseconds_now();
            milliseconds = left > 0 ? static_cast<int>(left) : 0;
        }
    }
}

// Like read(), but a descriptor that is non-blocking is waited on rather
// than taken for ended, and signals do not interrupt.
long read_waiting(int fd, char* to, std::size_t room) {
    for (;;) {
        const ssize_t n = ::read(fd, to, room);
        if (n >= 0) return static_cast<long>(n);
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!wait_until_ready(fd, POLLIN, -1)) return -1;
        } else if (errno != EINTR) {
            return -1;
        }
    }
}

// After a read that brought nothing: true once `fd` has bytes again. A
// terminal without line editing whose reads may return empty (`stty -icanon
// min 0`) says "nothing typed yet" that way; its input ends only when it
// hangs up. Anywhere else (and after Ctrl-D at a terminal with line
// editing) nothing more comes.
bool more_may_come(int fd) {
    termios settings{};
    if (tcgetattr(fd, &settings) != 0 || (settings.c_lflag & ICANON) != 0) return false;
    pollfd watched{fd, POLLIN, 0};
    while (poll(&watched, 1, -1) < 0) {
        if (errno != EINTR && errno != EAGAIN) return false;
    }
    return (watched.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

// Whether the program may use the terminal of standard input: its process
// group is the terminal's foreground group, or the terminal has no
// foreground group that concerns the program (it is not the program's
// controlling terminal, or it has hung up).
bool in_foreground() {
    const pid_t foreground = tcgetpgrp(STDIN_FILENO);
    return foreground <= 0 || foreground == getpgrp();
}

// Whether `signal_number` stops the program when it comes: its action is
// the default one and it is not blocked.
bool stops_the_program(int signal_number) {
    struct sigaction action {};
    sigset_t blocked;
    return sigaction(signal_number, nullptr, &action) == 0 && (action.sa_flags & SA_SIGINFO) == 0 &&
           action.sa_handler == SIG_DFL && sigprocmask(SIG_BLOCK, nullptr, &blocked) == 0 &&
           sigismember(&blocked, signal_number) == 0;
}

// Returns once the program is in the foreground. A program in the
// background that reads its terminal or sets it is stopped by the terminal,
// with SIGTTIN or SIGTTOU, until the shell brings it back; but where
// whoever started the program left that signal ignored or blocked, the
// terminal lets a change of its settings through (the shell's terminal
// would change under it) and fails a read instead. So the program stops
// itself here, as the terminal stops a job, with whichever of the two still
// stops it; failing both it looks again every 50 ms, as it does when a stop
// had no effect (the job of a shell that has gone) or `bg` continued it.
void wait_until_in_foreground() {
    while (!in_foreground()) {
        if (stops_the_program(SIGTTOU)) kill(0, SIGTTOU);  // its whole process group
        else if (stops_the_program(SIGTTIN)) kill(0, SIGTTIN);
        if (!in_foreground()) poll(nullptr, 0, 50);
    }
}

bool write_waiting(int fd, const char* text, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, text, size);
        if (n > 0) {
            text += n;
            size -= static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!wait_until_ready(fd, POLLOUT, -1)) return false;
        } else if (n == 0 || errno != EINTR) {
            return false;
        }
    }
    return true;
}

}  // namespace

void set_up_platform() {
    // A reader that has gone away, and output beyond the file-size limit,
    // show as a failed write, which ends the run with its own status, rather
    // than as a signal.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

long read_input(char* to, std::size_t room) {
    for (;;) {
        const long n = read_waiting(STDIN_FILENO, to, room);
        // In the background with SIGTTIN ignored or blocked, the terminal
        // fails the read rather than stop the program: the answers have not
        // ended, they are to come once the program is in the foreground.
        if (n < 0 && errno == EIO && !in_foreground()) {
            wait_until_in_foreground();
            continue;
        }
        if (n != 0 || !more_may_come(STDIN_FILENO)) return n > 0 ? n : 0;
    }
}

bool write_output(const char* text, std::size_t size) {
    return write_waiting(STDOUT_FILENO, text, size);
}

// The pause. While it waits, the terminal reads without its line editing and
// without echo; signals keep working. The pause sets the terminal only while
// the program is in the foreground: in the background the terminal and its
// settings are the shell's. The terminal's own settings are given back on
// every way out: the end of the pause, a signal that ends the program, and
// a stop (they are set again on continuing in the foreground).
namespace {

// Every signal whose usual effect ends the program or stops it and that can
// be caught: SIGKILL and SIGSTOP cannot. SIGPIPE and SIGXFSZ are ignored
// from the start.
constexpr int ending_signals[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGSEGV,
    SIGUSR1, SIGUSR2, SIGALRM, SIGTERM, SIGXCPU, SIGSYS,  SIGVTALRM, SIGPROF,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
};
constexpr int stopping_signals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

// The real-time signals, where there are any, end the program too.
#ifdef SIGRTMIN
int first_realtime_signal() { return SIGRTMIN; }
int last_realtime_signal() { return SIGRTMAX; }
#else
int first_realtime_signal() { return 1; }
int last_realtime_signal() { return 0; }
#endif

constexpr std::size_t most_pause_signals = std::size(ending_signals) + std::size(stopping_signals) + 1 + 64;
int pause_signals[most_pause_signals];  // the above, and SIGCONT
std::size_t pause_signal_count = 0;
sigset_t pause_signal_set;
struct sigaction actions_before_pause[most_pause_signals];
bool caught_at_pause[most_pause_signals];
sigset_t mask_before_pause;

termios terminal_before_pause;
termios terminal_during_pause;

// The prompt, and where it went. After a stop it is shown again, from the
// start of its line.
constexpr std::string_view prompt_again = "\rPress any key to continue . . . ";
constexpr std::string_view prompt = prompt_again.substr(1);
volatile std::sig_atomic_t prompt_descriptor = STDOUT_FILENO;
volatile std::sig_atomic_t prompt_at_terminal = 0;
volatile std::sig_atomic_t waiting_for_key = 0;
volatile std::sig_atomic_t stopped_during_pause = 0;

void list_pause_signals() {
    if (pause_signal_count > 0) return;
    sigemptyset(&pause_signal_set);
    const auto add = [](int signal_number) {
        if (pause_signal_count == most_pause_signals || sigismember(&pause_signal_set, signal_number) != 0) return;
        sigaddset(&pause_signal_set, signal_number);
        pause_signals[pause_signal_count++] = signal_number;
    };
    for (int signal_number : ending_signals) add(signal_number);
    for (int signal_number : stopping_signals) add(signal_number);
    add(SIGCONT);
    for (int signal_number = first_realtime_signal(); signal_number <= last_realtime_signal(); ++signal_number)
        add(signal_number);
}

bool is_stopping_signal(int signal_number) {
    for (int stopping : stopping_signals)
        if (signal_number == stopping) return true;
    return false;
}

bool same_settings(const termios& a, const termios& b) {
    if (a.c_iflag != b.c_iflag || a.c_oflag != b.c_oflag || a.c_cflag != b.c_cflag || a.c_lflag != b.c_lflag)
        return false;
    for (std::size_t i = 0; i < NCCS; ++i)
        if (a.c_cc[i] != b.c_cc[i]) return false;
    return true;
}

void block_pause_signals() { sigprocmask(SIG_BLOCK, &pause_signal_set, &mask_before_pause); }

void unblock_pause_signals() { sigprocmask(SIG_SETMASK, &mask_before_pause, nullptr); }

// The signal's usual effect: the program ends here, or stops until it is
// continued, and then goes on.
void take_usual_effect(int signal_number) {
    struct sigaction usual {};
    usual.sa_handler = SIG_DFL;
    sigemptyset(&usual.sa_mask);
    struct sigaction ours {};
    sigaction(signal_number, &usual, &ours);
    raise(signal_number);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    sigprocmask(SIG_BLOCK, &just_this, nullptr);
    sigaction(signal_number, &ours, nullptr);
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

// A signal that was ignored when the program started stays ignored, and
// one that has a handler of someone else's (a sanitizer's) keeps it.
void catch_pause_signals() {
    struct sigaction ours {};
    ours.sa_handler = on_signal_during_pause;
    ours.sa_mask = pause_signal_set;
    for (std::size_t i = 0; i < pause_signal_count; ++i) {
        sigaction(pause_signals[i], nullptr, &actions_before_pause[i]);
        caught_at_pause[i] = (actions_before_pause[i].sa_flags & SA_SIGINFO) == 0 &&
                             actions_before_pause[i].sa_handler == SIG_DFL;
        if (caught_at_pause[i]) sigaction(pause_signals[i], &ours, nullptr);
    }
}

void release_pause_signals() {
    for (std::size_t i = 0; i < pause_signal_count; ++i)
        if (caught_at_pause[i]) sigaction(pause_signals[i], &actions_before_pause[i], nullptr);
}

void give_back_terminal() {
    block_pause_signals();
    waiting_for_key = 0;
    if (in_foreground()) tcsetattr(STDIN_FILENO, TCSANOW, &terminal_before_pause);
    release_pause_signals();
    unblock_pause_signals();
}

// Waits until the program is in the foreground: only then are the settings
// found at the terminal the user's, to be given back. With the pause's
// signals blocked, no stop comes between the look at the foreground and
// the change of settings.
bool take_over_terminal() {
    list_pause_signals();
    for (;;) {
        wait_until_in_foreground();
        block_pause_signals();
        if (in_foreground()) break;
        unblock_pause_signals();
    }
    if (tcgetattr(STDIN_FILENO, &terminal_before_pause) != 0) {
        unblock_pause_signals();
        return false;
    }
    terminal_during_pause = terminal_before_pause;
    terminal_during_pause.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    terminal_during_pause.c_cc[VMIN] = 1;
    terminal_during_pause.c_cc[VTIME] = 0;
    stopped_during_pause = 0;
    catch_pause_signals();
    bool taken;
    while (!(taken = tcsetattr(STDIN_FILENO, TCSANOW, &terminal_during_pause) == 0) && errno == EINTR) {
    }
    unblock_pause_signals();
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
    while (wait_until_ready(STDIN_FILENO, POLLIN, 50) &&
           read_waiting(STDIN_FILENO, bytes, sizeof bytes) > 0) {
    }
    return true;
}

// With standard output a pipe to a reader that shows it on the terminal
// (`tallimark | cat`, `| tee log`), the prompt, written to the terminal
// directly, could come before the result still in the pipe. So the pause
// lets the pipe empty first (where the system tells how much is in it),
// but waits at most half a second for a reader that does not read.
void let_output_reach_its_reader() {
    struct stat output {};
    if (fstat(STDOUT_FILENO, &output) != 0 || !S_ISFIFO(output.st_mode)) return;
    const long long end_ms = milliseconds_now() + 500;
    for (;;) {
        int unread = 0;
        if (ioctl(STDOUT_FILENO, FIONREAD, &unread) != 0 || unread <= 0) return;
        pollfd watched{STDOUT_FILENO, POLLOUT, 0};
        const bool reader_gone = poll(&watched, 1, 0) > 0 && (watched.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
        if (reader_gone || milliseconds_now() >= end_ms) return;
        poll(nullptr, 0, 1);
    }
}

// Where the pause's prompt goes: the terminal of standard input, else the
// controlling terminal, else standard output. A pause never waits unseen.
int open_prompt_terminal() {
    const char* name = ttyname(STDIN_FILENO);
    int terminal = name ? open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC) : -1;
    if (terminal < 0) terminal = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    return terminal;
}

void show_prompt(int terminal, std::string_view text) {
    if (terminal >= 0) {
        write_waiting(terminal, text.data(), text.size());
    } else if (!write_output(text.data(), text.size())) {
        give_back_terminal();
        std::exit(output_lost);
    }
}

}  // namespace

TypedAhead pause_for_key_press(char* typed_ahead, std::size_t room) {
    // Without a terminal nothing waits here, and the text goes on with
    // whatever comes next.
    static const bool at_terminal = isatty(STDIN_FILENO);
    if (!at_terminal) return {};
    send_output();
    const int terminal = open_prompt_terminal();
    if (terminal >= 0) let_output_reach_its_reader();
    TypedAhead typed;
    if (take_over_terminal()) {
        typed = set_aside_typed_ahead(typed_ahead, room);
        prompt_descriptor = terminal >= 0 ? terminal : STDOUT_FILENO;
        prompt_at_terminal = terminal >= 0 ? 1 : 0;
        waiting_for_key = 1;
        show_prompt(terminal, prompt);
        bool held = true;
        while (held && !take_key_press()) {
            // Sent to the background: the pause gives the terminal back and
            // waits for the foreground as it does before it begins, then
            // shows its prompt again.
            give_back_terminal();
            held = take_over_terminal();
            waiting_for_key = held ? 1 : 0;
            if (held) show_prompt(terminal, terminal >= 0 ? prompt_again : prompt);
        }
        if (held) {
            waiting_for_key = 0;
            show_prompt(terminal, "\n");
            give_back_terminal();
        }
    }
    if (terminal >= 0) close(terminal);
    return typed;
}

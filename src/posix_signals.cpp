#include "posix_signals.hpp"

#include <cstddef>
#include <string_view>  // std::size (<iterator> brings in locales, which GCC's C++ library builds on glibc)

namespace {

// SIGKILL and SIGSTOP cannot be caught; SIGPIPE and SIGXFSZ are ignored
// from the start (set_up_platform).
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

// The real-time signals end the program too. Linux has some 30 of them,
// FreeBSD 62, macOS none; the list has room for 64, and one more is left
// out rather than written past its end.
constexpr std::size_t most_realtime_signals = 64;
constexpr std::size_t most_pause_signals =
    std::size(ending_signals) + std::size(stopping_signals) + 1 /* SIGCONT */ + most_realtime_signals;

// The pause signals, each once (some systems give one signal two names),
// and what each one's action was before the pause caught it. All zero at
// the start, as every variable at namespace scope is, until listed.
struct PauseSignals {
    bool listed;
    int numbers[most_pause_signals];
    std::size_t count;
    sigset_t set;
    struct sigaction before[most_pause_signals];
    bool caught[most_pause_signals];
};
PauseSignals signals_of_pause;

void add(PauseSignals& signals, int signal_number) {
    if (signals.count == most_pause_signals || sigismember(&signals.set, signal_number) != 0) return;
    sigaddset(&signals.set, signal_number);
    signals.numbers[signals.count++] = signal_number;
}

// Listed on first use, outside any handler. (A namespace-scope list and a
// flag, where a function-local static would need a guard from the C++
// runtime library.)
PauseSignals& pause_signals() {
    PauseSignals& signals = signals_of_pause;
    if (signals.listed) return signals;
    sigemptyset(&signals.set);
    for (int signal_number : ending_signals) add(signals, signal_number);
    for (int signal_number : stopping_signals) add(signals, signal_number);
    add(signals, SIGCONT);
#ifdef SIGRTMIN
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) add(signals, signal_number);
#endif
    signals.listed = true;
    return signals;
}

}  // namespace

sigset_t block_pause_signals() {
    sigset_t before;
    sigprocmask(SIG_BLOCK, &pause_signals().set, &before);
    return before;
}

void restore_signal_mask(const sigset_t& mask) { sigprocmask(SIG_SETMASK, &mask, nullptr); }

void catch_pause_signals(void (*handler)(int)) {
    PauseSignals& signals = pause_signals();
    struct sigaction ours {};
    ours.sa_handler = handler;
    ours.sa_mask = signals.set;
    for (std::size_t i = 0; i < signals.count; ++i) {
        sigaction(signals.numbers[i], nullptr, &signals.before[i]);
        signals.caught[i] = is_default_action(signals.before[i]);
        if (signals.caught[i]) sigaction(signals.numbers[i], &ours, nullptr);
    }
}

void release_pause_signals() {
    PauseSignals& signals = pause_signals();
    for (std::size_t i = 0; i < signals.count; ++i)
        if (signals.caught[i]) sigaction(signals.numbers[i], &signals.before[i], nullptr);
}

bool is_default_action(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_DFL;
}

bool is_stopping_signal(int signal_number) {
    for (int stopping : stopping_signals)
        if (signal_number == stopping) return true;
    return false;
}

// With the default action set for a moment, the signal is raised again and
// let through the handler's mask: it takes effect then, and no other
// signal meanwhile. Afterwards the handler is back.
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

#include "posix_foreground.hpp"

#include <unistd.h>

#include <csignal>

#include "posix_io.hpp"
#include "posix_signals.hpp"

bool in_foreground() {
    const pid_t foreground = tcgetpgrp(STDIN_FILENO);
    return foreground <= 0 || foreground == getpgid(0);
}

namespace {

// Whether `signal_number` stops the program when it comes: its action is
// the default one and it is not blocked.
bool stops_the_program(int signal_number) {
    struct sigaction action {};
    sigset_t blocked;
    return sigaction(signal_number, nullptr, &action) == 0 && is_default_action(action) &&
           sigprocmask(SIG_BLOCK, nullptr, &blocked) == 0 && sigismember(&blocked, signal_number) == 0;
}

}  // namespace

// A program in the background that reads its terminal or sets it is
// stopped by the terminal, with SIGTTIN or SIGTTOU, until the shell brings
// it back. But where whoever started the program left that signal ignored
// or blocked, the terminal lets a change of its settings through (the
// shell's terminal would change under it) and fails a read instead. So the
// program stops itself here, as the terminal stops a job, with whichever of
// the two still stops it; failing both it looks again every 50 ms, as it
// does when a stop had no effect (the job of a shell that has gone) or when
// `bg` continued it.
void wait_until_in_foreground() {
    while (!in_foreground()) {
        if (stops_the_program(SIGTTOU)) kill(0, SIGTTOU);  // its whole process group, as the terminal does
        else if (stops_the_program(SIGTTIN)) kill(0, SIGTTIN);
        if (!in_foreground()) poll_descriptors(nullptr, 0, 50);
    }
}

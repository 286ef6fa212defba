#include "posix_foreground.hpp"

#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "posix_signals.hpp"
#include "posix_wait.hpp"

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

void take_no_action(int) {}

// Whether the program's process group is orphaned, as its terminal judges
// it. No process can list the members of its group and their parents, but
// the terminal knows. POSIX has a background process that asks it for the
// foreground (tcsetpgrp) treated as one that changes its settings: the
// terminal sends SIGTTOU to the whole group, unless the group is orphaned,
// when the call fails (EIO; Linux says ENOTTY) and nothing is sent; Linux,
// the BSDs and macOS do so. With SIGTTOU caught for the moment by a handler
// that does nothing, and let through, the answer comes whatever SIGTTOU was
// left as, and the program itself does not stop: in the background of a
// live shell the signal ends the call (EINTR). Another process of the group
// that leaves SIGTTOU to its usual effect stops, as at any stop of the job,
// until `fg`. The request names the program's own group, and the terminal
// grants it only when that group has the foreground already, so it never
// takes the terminal from the shell. (An Android app may make this request
// of its terminal, but not tcdrain's, which POSIX treats alike.)
bool group_is_orphaned() {
    struct sigaction noted {};
    noted.sa_handler = take_no_action;  // and no SA_RESTART: the signal ends the call
    sigemptyset(&noted.sa_mask);
    struct sigaction before {};
    sigset_t just_ttou;
    sigemptyset(&just_ttou);
    sigaddset(&just_ttou, SIGTTOU);
    sigset_t mask_before;
    sigaction(SIGTTOU, &noted, &before);
    sigprocmask(SIG_UNBLOCK, &just_ttou, &mask_before);
    // ENOTTY, where tcgetpgrp has just answered, can also mean that the
    // terminal has hung up meanwhile: it will not be read again either.
    const bool refused = tcsetpgrp(STDIN_FILENO, getpgid(0)) != 0 && (errno == EIO || errno == ENOTTY);
    sigprocmask(SIG_SETMASK, &mask_before, nullptr);
    sigaction(SIGTTOU, &before, nullptr);
    return refused;
}

}  // namespace

// A program in the background that reads its terminal or sets it is
// stopped by the terminal, with SIGTTIN or SIGTTOU, until the shell brings
// it back. But where whoever started the program left that signal ignored
// or blocked, the terminal lets a change of its settings through (the
// shell's terminal would change under it) and fails a read instead. So the
// program stops itself here, as the terminal stops a job, with whichever of
// the two still stops it; failing both it looks again every 50 ms, as it
// does when `bg` continued it. Each time it first asks whether a shell can
// still bring it back at all: in an orphaned group a stop signal has no
// effect and a read fails, and a user waits in vain for a program that
// nobody can bring to the foreground (only the shell, with tcsetpgrp, gives
// a job the foreground). It ends then, as when its input cannot be read.
bool wait_until_in_foreground() {
    while (!in_foreground()) {
        if (group_is_orphaned()) return false;
        if (stops_the_program(SIGTTOU)) kill(0, SIGTTOU);  // its whole process group, as the terminal does
        else if (stops_the_program(SIGTTIN)) kill(0, SIGTTIN);
        if (!in_foreground()) poll_descriptors(nullptr, 0, 50);
    }
    return true;
}

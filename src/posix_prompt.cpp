/*
 * Finds the terminal that takes the prompt, and holds the prompt back while a pipe on standard
 * output has unread bytes.
 */
#include "posix_prompt.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "posix_wait.hpp"

int open_prompt_terminal() {
    const char* name = ttyname(STDIN_FILENO);
    // O_NOCTTY: the terminal opened here must not become the controlling one.
    int terminal = name ? open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC) : -1;
    if (terminal < 0) terminal = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    return terminal;
}

void let_output_reach_its_reader() {
    struct stat output {};
    if (fstat(STDOUT_FILENO, &output) != 0 || !S_ISFIFO(output.st_mode)) return;
    const long long end_ms = milliseconds_now() + 500;
    for (;;) {
        int unread = 0;
        if (ioctl(STDOUT_FILENO, FIONREAD, &unread) != 0 || unread <= 0) return;
        pollfd watched{STDOUT_FILENO, POLLOUT, 0};
        // With no reader left the pipe cannot empty; timeout 0 only looks.
        const bool reader_gone =
            poll_descriptors(&watched, 1, 0) > 0 && (watched.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
        if (reader_gone || milliseconds_now() >= end_ms) return;
        // Sleeps 1 ms, watching nothing.
        poll_descriptors(nullptr, 0, 1);
    }
}

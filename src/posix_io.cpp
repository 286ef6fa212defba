// POSIX systems (Linux, macOS, the BSDs): raw reads and writes on the
// standard descriptors, for the answer stream and the written texts. The
// pause, which reads the terminal its own way, is posix_pause.cpp.
#include "posix_io.hpp"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform.hpp"
#include "posix_foreground.hpp"
#include "posix_wait.hpp"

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

namespace {

// After a read that brought nothing: true once `fd` has bytes again. A
// terminal without line editing whose reads may return empty (`stty -icanon
// min 0`) says "nothing typed yet" that way; its input ends only when it
// hangs up. Anywhere else (and after Ctrl-D at a terminal with line
// editing) nothing more comes.
bool more_may_come(int fd) {
    termios settings{};
    if (tcgetattr(fd, &settings) != 0 || (settings.c_lflag & ICANON) != 0) return false;
    pollfd watched{fd, POLLIN, 0};
    while (poll_descriptors(&watched, 1, -1) < 0) {
        if (errno != EINTR && errno != EAGAIN) return false;
    }
    return (watched.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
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
        // It fails it too where no shell can bring the program back (its
        // process group is orphaned): then nothing more can be read, and
        // the input has ended.
        if (n < 0 && errno == EIO && !in_foreground()) {
            if (wait_until_in_foreground()) continue;
            return 0;
        }
        if (n != 0 || !more_may_come(STDIN_FILENO)) return n > 0 ? n : 0;
    }
}

bool write_output(const char* text, std::size_t size) { return write_waiting(STDOUT_FILENO, text, size); }

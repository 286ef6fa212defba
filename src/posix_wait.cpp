/*
 * Wraps clock and poll so that a wait interrupted by a signal goes on for the time left.
 */
#include "posix_wait.hpp"

#include <poll.h>

#include <cerrno>
#include <ctime>

// Monotonic: a change of the system's date does not alter a wait.
long long milliseconds_now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

#if defined(__APPLE__)
int poll_descriptors(pollfd* watched, nfds_t count, int milliseconds) { return poll(watched, count, milliseconds); }
#else
int poll_descriptors(pollfd* watched, nfds_t count, int milliseconds) {
    // A null timeout waits without end.
    if (milliseconds < 0) return ppoll(watched, count, nullptr, nullptr);
    timespec timeout{};
    timeout.tv_sec = milliseconds / 1000;
    // 1500 ms gives 1 s and 500000000 ns.
    timeout.tv_nsec = milliseconds % 1000 * 1000000L;
    return ppoll(watched, count, &timeout, nullptr);
}
#endif

bool wait_until_ready(int fd, short event, int milliseconds) {
    const long long end_ms = milliseconds_now() + milliseconds;
    pollfd watched{fd, event, 0};
    for (;;) {
        const int ready = poll_descriptors(&watched, 1, milliseconds);
        // A hang-up or error on the descriptor counts as ready too.
        if (ready >= 0) return ready > 0;
        if (errno != EINTR && errno != EAGAIN) return false;
        // Interrupted after 20 of 50 ms, it waits 30 more; -1 stays endless.
        if (milliseconds > 0) {
            const long long left = end_ms - milliseconds_now();
            milliseconds = left > 0 ? static_cast<int>(left) : 0;
        }
    }
}

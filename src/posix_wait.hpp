// Waits on descriptors and on the clock, below every other file of the
// POSIX platform: the reads and writes, the wait for the foreground, the
// pause and its prompt all wait with these.
#pragma once

#include <poll.h>

long long milliseconds_now();

// poll(), made with ppoll where the system has it: on x86_64 Android's
// seccomp filter ends a program that calls poll (SIGSYS); arm64 Linux has
// only ppoll anyway. macOS has no ppoll.
int poll_descriptors(pollfd* watched, nfds_t count, int milliseconds);

// Waits until `fd` has bytes to read or has ended (`event` POLLIN), or can
// take a write (POLLOUT); false on timeout (`milliseconds` -1: none) and
// when the wait fails.
bool wait_until_ready(int fd, short event, int milliseconds);

// Reads and writes of descriptors, shared by the POSIX platform's files: a
// signal never cuts them short, and a descriptor left non-blocking (by
// whoever shares it with the program) is waited on rather than taken for
// ended or full.
#pragma once

#include <poll.h>

#include <cstddef>

long long milliseconds_now();

// poll(), made with ppoll where the system has it: on x86_64 Android's
// seccomp filter ends a program that calls poll (SIGSYS); arm64 Linux has
// only ppoll anyway. macOS has no ppoll.
int poll_descriptors(pollfd* watched, nfds_t count, int milliseconds);

// Waits until `fd` has bytes to read or has ended (`event` POLLIN), or can
// take a write (POLLOUT); false on timeout (`milliseconds` -1: none) and
// when the wait fails.
bool wait_until_ready(int fd, short event, int milliseconds);

// read(), until it brings bytes or the end (0) or fails (-1, errno set).
long read_waiting(int fd, char* to, std::size_t room);

// Writes all of `text`; false when the descriptor takes no more.
bool write_waiting(int fd, const char* text, std::size_t size);

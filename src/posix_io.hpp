// Reads and writes of descriptors, shared by the POSIX platform's files: a
// signal never cuts them short, and a descriptor left non-blocking (by
// whoever shares it with the program) is waited on rather than taken for
// ended or full.
#pragma once

#include <cstddef>

// read(), until it brings bytes or the end (0) or fails (-1, errno set).
long read_waiting(int fd, char* to, std::size_t room);

// Writes all of `text`; false when the descriptor takes no more.
bool write_waiting(int fd, const char* text, std::size_t size);

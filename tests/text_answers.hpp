// Answers from a fixed text, for the tests, and what the reads left of it.
#pragma once

#include <string>

#include "answers.hpp"

// The reads take their answers from `text`, which must outlast them: a
// temporary text is refused at compile time.
inline Input text_input(const std::string& text, std::size_t piece = input_chunk_size) {
    return text_input(text.data(), text.size(), piece);
}
Input text_input(std::string&& text, std::size_t piece = input_chunk_size) = delete;

// Everything that no read has taken yet.
inline std::string unread(const Input& in) {
    return std::string(in.held + in.next, in.held + in.end) +
           std::string(in.text + in.text_next, in.text + in.text_size);
}

// What the web page asks of the program to check a typed line before it
// hands it over (web/check.js): the page runs the program a second time, in
// an instance of its own, over the answers handed over so far and the line,
// and asks it where each read began and ended in the stream, and how a
// grade answer counts. It never reads answers a way of its own.
#include <emscripten.h>

#include <cstddef>
#include <cstdint>

#include "answers.hpp"
#include "grades.hpp"

namespace {

AnswerRecord record;
Input grade_answer;  // at namespace scope: no guard, which would need the C++ runtime

}  // namespace

// Positions in the stream are passed as doubles: JavaScript's numbers hold
// every count of bytes that a page can hand over.
extern "C" {

// From now on the reads are noted, those that take a byte at `from` or
// later kept (src/answers.hpp).
void record_answers_from(double from) {
    record = AnswerRecord();
    record.from = static_cast<std::uint64_t>(from);
    standard_input().record = &record;
}

// How many reads are kept; -1 when more would have been, which the record
// has no room for.
int kept_reads() { return record.cut ? -1 : static_cast<int>(record.count); }

// Of the read kept at `index` (any other index, such as -1: the latest read
// of all, kept or not), `part` 0: where its answer began; 1: where it
// ended; 2: 1 if it was readable, else 0; 3: the number it stored.
double kept_read(int index, int part) {
    const bool kept = index >= 0 && static_cast<std::size_t>(index) < record.count;
    const AnswerRead& read = kept ? record.reads[index] : record.last;
    const double parts[] = {static_cast<double>(read.start), static_cast<double>(read.end),
                            read.readable ? 1.0 : 0.0, read.number};
    return part >= 0 && part < 4 ? parts[part] : 0;
}

// The points of a grade answer of `size` bytes, read as the dialogue reads it.
// The Input is started again where it lies: assigned a new one, it would be
// built on the stack first, 64 KiB in a stack of 64 KiB.
double grade_answer_points(const char* bytes, int size) {
    start_text_input(grade_answer, bytes, size > 0 ? static_cast<std::size_t>(size) : 0);
    Token grade;
    return read_token(grade_answer, grade) ? grade_points(grade) : 0;
}
}

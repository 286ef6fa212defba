// The browser (WebAssembly): the page that holds the program gives it the
// answers typed into its answer field, shows what it writes in its console,
// and at a pause waits for a key or a tap. The functions of the page are
// passed in when the page starts a run (web/run.js); a wait for the
// page lets the browser go on while the program stands still.
#include <emscripten.h>

#include "platform.hpp"
#include "texts.hpp"

namespace {

// What the program asks of the page: the page's runtime (web/program.js),
// which the page runs the program with in place of Emscripten's, gives these
// imports. Emscripten takes a JavaScript body for each, for its own runtime,
// which the page goes without: they are empty.

// The page hands over at most `room` bytes of answers, waiting until it has
// some; 0 once the input has ended.
EM_ASYNC_JS(long, take_answers, (char* to, std::size_t room), {});

// The page shows the text; false when it cannot.
EM_JS(int, show_text, (const char* text, std::size_t size), {});

// The page waits for a key or a tap.
EM_ASYNC_JS(void, wait_for_key, (), {});

// While the program waits, the page's runtime keeps its stack aside in
// memory it asks for with malloc and gives back with free when the program
// goes on: one block at a time, of 4 KB and an 8-byte header (Asyncify's
// note of where the block begins and ends). Nothing else asks for memory, so
// one fixed block serves, with room to spare; asked for more, the program
// stops at once rather than hand out memory that is not there.
alignas(16) unsigned char waiting_stack[8192];
bool waiting_stack_lent = false;

}  // namespace

extern "C" void* malloc(std::size_t size) {
    if (waiting_stack_lent || size > sizeof waiting_stack) __builtin_trap();
    waiting_stack_lent = true;
    return waiting_stack;
}

extern "C" void free(void* block) {
    if (block == waiting_stack) waiting_stack_lent = false;
}

void set_up_platform() {}

long read_input(char* to, std::size_t room) {
    const long n = take_answers(to, room);
    return n > 0 ? n : 0;
}

bool write_output(const char* text, std::size_t size) { return show_text(text, size) != 0; }

// Answers typed ahead stay with the page, which hands them over after the
// pause; the key that ends the pause is not one of them.
TypedAhead pause_for_key_press(char*, std::size_t) {
    send_output();
    wait_for_key();
    return {};
}

// Windows: the console streams in text mode (CR LF line ends, Ctrl-Z ends
// typed input), and the command interpreter's own pause.
#include <io.h>

#include <climits>
#include <cstdlib>

#include "platform.hpp"
#include "texts.hpp"

namespace {

// Whether text has been written since the last pause ended.
bool written_since_pause = false;

// A console window that was opened for the program closes as soon as the
// program ends: when the run ends on text that no pause has held on the
// screen (the run ended without a readable answer), the program pauses once
// more, at a console, so that the text can be read. A complete run ends
// with a pause of its own and writes nothing after it.
void pause_before_window_closes() {
    if (written_since_pause && _isatty(0) && _isatty(1)) static_cast<void>(std::system("pause"));
}

}  // namespace

void set_up_platform() { std::atexit(pause_before_window_closes); }

long read_input(char* to, std::size_t room) {
    const int n = _read(0, to, static_cast<unsigned>(room < INT_MAX ? room : INT_MAX));
    return n > 0 ? n : 0;
}

bool write_output(const char* text, std::size_t size) {
    while (size > 0) {
        const int n = _write(1, text, static_cast<unsigned>(size < INT_MAX ? size : INT_MAX));
        if (n <= 0) return false;
        text += n;
        size -= static_cast<std::size_t>(n);
        written_since_pause = true;
    }
    return true;
}

// Answers typed ahead stay in the console for the reads after the pause.
TypedAhead pause_for_key_press(char*, std::size_t) {
    // Without a console nothing waits here, and the text goes on with
    // whatever comes next.
    if (!_isatty(0)) return {};
    send_output();
    static_cast<void>(std::system("pause"));
    written_since_pause = false;
    return {};
}

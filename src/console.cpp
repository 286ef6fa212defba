#include "console.hpp"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <io.h>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace {

constexpr std::size_t chunk_size = 65536;

bool is_space(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

long receive(int fd, char* to, std::size_t room) {
#ifdef _WIN32
    return _read(fd, to, static_cast<unsigned>(room));
#else
    for (;;) {
        const ssize_t n = ::read(fd, to, room);
        if (n >= 0 || errno != EINTR) return static_cast<long>(n);
    }
#endif
}

// The next byte not yet taken (0 to 255), or -1 once the input has ended.
// Waits for more input only when every byte received has been taken.
int peek(Input& in) {
    if (in.next < in.held.size()) return static_cast<unsigned char>(in.held[in.next]);
    if (in.ended || in.source < 0) {
        in.ended = true;
        return -1;
    }
    in.held.resize(chunk_size);
    in.next = 0;
    const long n = receive(in.source, in.held.data(), chunk_size);
    if (n <= 0) {
        in.held.clear();
        in.ended = true;
        return -1;
    }
    in.held.resize(static_cast<std::size_t>(n));
    return static_cast<unsigned char>(in.held[0]);
}

void take(Input& in) { ++in.next; }

// Every read starts here. All text written so far goes out first, so that
// the prompt is on the console before the program can wait for its answer.
// Then white space is skipped; false when the input ends before anything else.
bool start_answer(Input& in) {
    std::fflush(stdout);
    int c;
    while ((c = peek(in)) != -1 && is_space(c)) take(in);
    return c != -1;
}

// Rough power of ten of a decimal number, enough to tell a value too large
// for double precision from one too small for it.
long long decimal_magnitude(const std::string& mantissa, const std::string& exponent,
                            bool exponent_negative) {
    long long exponent_value = 0;
    for (char digit : exponent) {
        exponent_value = exponent_value * 10 + (digit - '0');
        if (exponent_value > 1000000000) break;
    }
    if (exponent_negative) exponent_value = -exponent_value;
    const std::size_t point = mantissa.find('.');
    const std::size_t integer_end = point == std::string::npos ? mantissa.size() : point;
    const std::size_t first = mantissa.find_first_not_of("0.");
    if (first == std::string::npos) return exponent_value;
    const long long place = first < integer_end
                                ? static_cast<long long>(integer_end - first)
                                : -static_cast<long long>(first - integer_end - 1);
    return place + exponent_value;
}

}  // namespace

Input& standard_input() {
    static Input in{0, std::string(), 0, false};
    return in;
}

Input text_input(std::string text) { return Input{-1, std::move(text), 0, false}; }

std::string_view unread(const Input& in) {
    return std::string_view(in.held).substr(in.next);
}

bool read_decimal(Input& in, float& value) {
    if (!start_answer(in)) return false;
    std::string number;  // what is taken, less a plus sign and an empty exponent
    int c = peek(in);
    if (c == '+' || c == '-') {
        if (c == '-') number += '-';
        take(in);
    }
    const std::size_t mantissa_start = number.size();
    bool seen_digit = false;
    bool seen_point = false;
    while ((c = peek(in)) != -1) {
        if (is_digit(c)) {
            seen_digit = true;
        } else if (c == '.' && !seen_point) {
            seen_point = true;
        } else {
            break;
        }
        number += static_cast<char>(c);
        take(in);
    }
    std::string exponent;
    bool exponent_negative = false;
    if (seen_digit && (c == 'e' || c == 'E')) {
        take(in);
        c = peek(in);
        if (c == '+' || c == '-') {
            exponent_negative = c == '-';
            take(in);
        }
        while (is_digit(c = peek(in))) {
            exponent += static_cast<char>(c);
            take(in);
        }
    }
    if (!seen_digit) return false;

    const std::string mantissa = number.substr(mantissa_start);
    if (!exponent.empty()) number += (exponent_negative ? "e-" : "e") + exponent;
    double parsed = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), parsed);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        if (decimal_magnitude(mantissa, exponent, exponent_negative) > 0) return false;
        parsed = number[0] == '-' ? -0.0 : 0.0;
    } else if (error != std::errc()) {
        return false;
    }
    value = static_cast<float>(parsed);
    return true;
}

bool read_whole_number(Input& in, std::int32_t& value) {
    if (!start_answer(in)) return false;
    bool negative = false;
    int c = peek(in);
    if (c == '+' || c == '-') {
        negative = c == '-';
        take(in);
    }
    constexpr long long limit = 2147483648LL;
    long long magnitude = 0;
    bool seen_digit = false;
    while (is_digit(c = peek(in))) {
        seen_digit = true;
        if (magnitude <= limit) magnitude = magnitude * 10 + (c - '0');
        take(in);
    }
    if (!seen_digit || magnitude > limit || (!negative && magnitude == limit)) return false;
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

bool read_character(Input& in, char& value) {
    if (!start_answer(in)) return false;
    value = static_cast<char>(peek(in));
    take(in);
    return true;
}

bool read_token(Input& in, std::string& value) {
    if (!start_answer(in)) return false;
    value.clear();
    while (peek(in) != -1) {
        const std::size_t start = in.next;
        std::size_t end = start;
        while (end < in.held.size() && !is_space(static_cast<unsigned char>(in.held[end]))) ++end;
        value.append(in.held, start, end - start);
        in.next = end;
        if (end < in.held.size()) break;
    }
    return true;
}

void set_up_console() {
    // Text is held only until the next read, pause or end of the run, each
    // of which sends it on: whatever the program has written is out before
    // it can wait for anything. Texts that follow one another without a read
    // between them then go out together, in one write to the platform.
    static char output_buffer[1 << 16];
    std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);
#ifndef _WIN32
    // A reader that has gone away must not end the run: output errors are
    // passed over and the dialogue goes on.
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

void write_text(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

std::string score_text(float value) {
    if (value == 0) return "0";
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, static_cast<double>(value),
                                       std::chars_format::general, 6);
    return std::string(text, written.ptr);
}

void write_score(float value) { write_text(score_text(value)); }

[[noreturn]] void end_for_unreadable_answer() {
    write_text("\nNo readable answer. The program ends here.\n");
    std::exit(1);
}

#ifdef _WIN32

void pause_point() {
    std::fflush(stdout);
    if (!_isatty(_fileno(stdin))) return;
    static_cast<void>(std::system("pause"));
}

#else

// POSIX systems have no pause command: the program asks for one key press
// itself, at the terminal that standard input reads from.
namespace {

termios terminal_before_pause;
termios terminal_during_pause;
constexpr int pause_signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGTSTP};
struct sigaction actions_before_pause[std::size(pause_signals)];

// A signal during the pause gives the terminal back as it was before the
// signal takes its usual effect; after a stop and a continue the pause
// carries on as it was.
void on_signal_during_pause(int signal_number) {
    const int saved_errno = errno;
    tcsetattr(STDIN_FILENO, TCSANOW, &terminal_before_pause);
    struct sigaction usual {};
    usual.sa_handler = SIG_DFL;
    sigemptyset(&usual.sa_mask);
    struct sigaction ours {};
    sigaction(signal_number, &usual, &ours);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    raise(signal_number);
    sigaction(signal_number, &ours, nullptr);
    tcsetattr(STDIN_FILENO, TCSANOW, &terminal_during_pause);
    errno = saved_errno;
}

void catch_pause_signals() {
    struct sigaction ours {};
    ours.sa_handler = on_signal_during_pause;
    sigemptyset(&ours.sa_mask);
    for (std::size_t i = 0; i < std::size(pause_signals); ++i)
        sigaction(pause_signals[i], &ours, &actions_before_pause[i]);
}

void release_pause_signals() {
    for (std::size_t i = 0; i < std::size(pause_signals); ++i)
        sigaction(pause_signals[i], &actions_before_pause[i], nullptr);
}

void write_to(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Bytes read from the terminal that belong to the answers, not to the key.
void keep_as_answers(Input& in, const char* bytes, std::size_t count) {
    in.held.erase(0, in.next);
    in.next = 0;
    in.held.append(bytes, count);
}

// How many of the bytes make up the first key press; `whole` is false when
// the key's bytes may not all have arrived yet.
std::size_t key_length(const std::string& bytes, bool& whole) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const std::size_t size = bytes.size();
    whole = true;
    std::size_t length = 1;
    if (at(0) == 0x1b) {  // escape: alone, or the start of an arrow or function key
        if (size == 1) {
            whole = false;
            return 1;
        }
        if (at(1) == '[') {
            std::size_t i = 2;
            while (i < size && at(i) >= 0x20 && at(i) <= 0x3f) ++i;
            if (i < size) return i + 1;
            whole = false;
            return size;
        }
        length = at(1) == 'O' ? 3 : 2;
    } else if (at(0) >= 0xf0) {  // a character of several bytes
        length = 4;
    } else if (at(0) >= 0xe0) {
        length = 3;
    } else if (at(0) >= 0xc0) {
        length = 2;
    }
    if (length <= size) return length;
    whole = false;
    return size;
}

bool more_arrives_soon(int fd) {
    pollfd wait_for{fd, POLLIN, 0};
    return poll(&wait_for, 1, 50) > 0;
}

// Waits for one key press and takes it whole; bytes that came after it in
// the same burst stay for the next reads.
void take_key_press(Input& in) {
    char bytes[256];
    long n = receive(STDIN_FILENO, bytes, sizeof bytes);
    if (n <= 0) return;
    std::string key(bytes, static_cast<std::size_t>(n));
    bool whole = false;
    std::size_t length = key_length(key, whole);
    while (!whole && more_arrives_soon(STDIN_FILENO) &&
           (n = receive(STDIN_FILENO, bytes, sizeof bytes)) > 0) {
        key.append(bytes, static_cast<std::size_t>(n));
        length = key_length(key, whole);
    }
    keep_as_answers(in, key.data() + length, key.size() - length);
}

}  // namespace

void pause_point() {
    std::fflush(stdout);
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &terminal_before_pause) != 0) return;
    terminal_during_pause = terminal_before_pause;
    terminal_during_pause.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    terminal_during_pause.c_cc[VMIN] = 0;
    terminal_during_pause.c_cc[VTIME] = 0;
    catch_pause_signals();
    tcsetattr(STDIN_FILENO, TCSANOW, &terminal_during_pause);

    // Answers typed ahead belong to the next questions, not to the pause.
    Input& in = standard_input();
    char bytes[chunk_size];
    long n;
    while ((n = receive(STDIN_FILENO, bytes, sizeof bytes)) > 0)
        keep_as_answers(in, bytes, static_cast<std::size_t>(n));
    terminal_during_pause.c_cc[VMIN] = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &terminal_during_pause);

    const char* name = ttyname(STDIN_FILENO);
    const int terminal = name ? open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC) : -1;
    write_to(terminal, "Press any key to continue . . . ");
    take_key_press(in);
    write_to(terminal, "\n");
    if (terminal >= 0) close(terminal);

    tcsetattr(STDIN_FILENO, TCSANOW, &terminal_before_pause);
    release_pause_signals();
}

#endif

/*
 * Runs the program under test as a child process and watches it from outside, over pipes or at a
 * pseudo-terminal. The run_with functions all go through run_piped, which feeds the input,
 * collects both outputs and samples memory in one poll loop, then reaps the child and returns a
 * Finished. The terminal functions share a TerminalRun: a start function fills it and must have
 * returned true before the others are used, keys go in and screen text comes out through its
 * master side, and wait_for_end reaps the child. Process states, memory and processor time are
 * read from /proc, so this needs Linux.
 */
#include "process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Rounds down and stops at 0, because poll takes a negative time as waiting for ever.
int milliseconds_until(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

// Does not return: a failed exec ends the child with 127, as in a shell. _exit leaves out the exit
// handlers and buffered output that the child copied from the test.
void exec_program() {
    execl(TALLIMARK_PROGRAM, TALLIMARK_PROGRAM, static_cast<char*>(nullptr));
    _exit(127);
}

// The program's largest resident set so far, from the kernel's own count
// for its memory map (0 before the program has started). The resource
// usage that wait4 reports would include the test's own memory, which
// the child of a fork counts until its exec.
long peak_memory_so_far(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    bool program = false;
    long peak = 0;
    while (std::getline(status, line)) {
        // Between fork and exec the child still has the test's name and memory, so a peak counts
        // only under the program's own name. An ended process that is not yet reaped shows no
        // VmHWM line and gives 0.
        if (line.rfind("Name:", 0) == 0) program = line.find("tallimark") != std::string::npos;
        if (line.rfind("VmHWM:", 0) == 0) peak = std::atol(line.c_str() + 6);
    }
    return program ? peak : 0;
}

// A process's state as the kernel shows it: R running, S sleeping, T
// stopped, Z ended and not yet reaped, and so on.
char state_of(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The name stands in parentheses and may itself contain spaces or a parenthesis, so the last
    // one is looked for; the state letter follows after one space. A process that is gone gives an
    // empty line and '?'.
    const std::size_t after_name = line.rfind(')');
    return after_name != std::string::npos && after_name + 2 < line.size() ? line[after_name + 2] : '?';
}

// Whether the program stands held up by its full output pipe, or has
// ended: the pipe holds at least half its capacity (a write that finds no
// room is refused once every page of the pipe is taken, some of them part
// full) and the program is not running (it sleeps, waiting for room, or
// has ended and waits to be reaped).
bool output_held_up(pid_t pid, int reader, int capacity) {
    int unread = 0;
    // With a pipe of 1 MiB, at least 524288 bytes must be waiting.
    if (ioctl(reader, FIONREAD, &unread) != 0 || unread < capacity / 2) return false;
    const char state = state_of(pid);
    return state == 'S' || state == 'Z';
}

void record_end(Finished& finished, int wait_status) {
    if (WIFEXITED(wait_status)) finished.status = WEXITSTATUS(wait_status);
    if (WIFSIGNALED(wait_status)) finished.signal = WTERMSIG(wait_status);
}

}  // namespace

namespace {

// One loop serves input, output and errors together, so the program cannot hang on a full output
// pipe while the test is stuck writing its input. The limit covers the whole run, the input delay
// included.
Finished run_piped(const std::vector<InputPart>& input, const PipeSetup& setup, std::chrono::seconds limit,
                   std::size_t read_at_most) {
    int to_child[2], from_child[2], errors_from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0 || pipe(errors_from_child) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        // The flag belongs to the open pipe end, not to the descriptor number, so it still holds
        // after dup2. The test's own ends are separate and keep their mode.
        if (setup.non_blocking_input) fcntl(to_child[0], F_SETFL, O_NONBLOCK);
        if (setup.non_blocking_output) fcntl(from_child[1], F_SETFL, O_NONBLOCK);
        dup2(to_child[0], STDIN_FILENO);
        dup2(from_child[1], STDOUT_FILENO);
        dup2(errors_from_child[1], STDERR_FILENO);
        // A copy of the input's write end left open in the child would keep it from ever seeing
        // the end of its input.
        for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1], errors_from_child[0],
                       errors_from_child[1]})
            close(fd);
        // Standard output now leads to the file, so nobody writes to the output pipe any more and
        // the test reads its end at once.
        if (setup.output_file) {
            const int file = open(setup.output_file, O_WRONLY);
            dup2(file, STDOUT_FILENO);
            close(file);
        }
        if (setup.output_closed) close(STDOUT_FILENO);
        if (setup.no_file_size) {
            rlimit none{};
            getrlimit(RLIMIT_FSIZE, &none);
            // The soft limit alone is lowered; the hard limit stays as it was read.
            none.rlim_cur = 0;
            setrlimit(RLIMIT_FSIZE, &none);
        }
        exec_program();
    }
    // The child's ends must be closed here, or the reads below would never see the end of the
    // output.
    close(to_child[0]);
    close(from_child[1]);
    close(errors_from_child[1]);
    // A program that stops reading must not stop the test with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    // Without this, a write larger than the room in the pipe would block and the output would no
    // longer be drained.
    fcntl(to_child[1], F_SETFL, O_NONBLOCK);
    fcntl(to_child[1], F_SETPIPE_SZ, 1 << 20);
    fcntl(from_child[0], F_SETPIPE_SZ, 1 << 20);

    Finished finished;
    Clock::time_point next_sample = Clock::now();
    const Clock::time_point deadline = Clock::now() + limit;
    const Clock::time_point input_from = Clock::now() + setup.input_delay;
    // Where the writing stands: part, repetition, byte.
    std::size_t part = 0, repetition = 0, written = 0;
    // Moves on past parts that are empty or fully repeated. Afterwards either part equals
    // input.size() and the input is done, or there is at least one byte to write.
    const auto skip_empty_parts = [&] {
        while (part < input.size() && (input[part].bytes.empty() || repetition == input[part].repeat)) {
            ++part;
            repetition = 0;
        }
    };
    skip_empty_parts();
    int writer = to_child[1];
    int reader = from_child[0];
    int error_reader = errors_from_child[0];
    // With nothing to send, the program gets its end of input at once. With a delay the pipe stays
    // open until the delay is over, and the loop closes it.
    if (part == input.size() && setup.input_delay.count() == 0) {
        close(writer);
        writer = -1;
    }
    char buffer[65536];
    // When the output is to be read only once full, reading starts after output_held_up has seen
    // the pipe at least half full. A program that writes less than that is never read and runs
    // into the limit.
    bool reading = !setup.output_read_once_full;
    // Asked for again because the kernel may have refused the size requested above.
    const int output_capacity = fcntl(reader, F_GETPIPE_SZ);
    while (writer >= 0 || reader >= 0 || error_reader >= 0) {
        const bool writing = writer >= 0 && Clock::now() >= input_from;
        if (!reading) reading = output_held_up(pid, reader, output_capacity);
        // poll skips negative descriptors and reports nothing for them, so the three places keep
        // their meaning when one is closed or not wanted yet.
        pollfd watched[3] = {
            {writing ? writer : -1, POLLOUT, 0}, {reading ? reader : -1, POLLIN, 0}, {error_reader, POLLIN, 0}};
        if (Clock::now() >= next_sample) {
            finished.peak_memory_kib = std::max(finished.peak_memory_kib, peak_memory_so_far(pid));
            next_sample = Clock::now() + std::chrono::milliseconds(5);
        }
        // The extra millisecond makes up for the rounding down; otherwise the last fraction before
        // the input starts would be spent in polls that do not wait.
        int wait = writer >= 0 && !writing ? std::min(milliseconds_until(input_from) + 1, milliseconds_until(deadline))
                                           : milliseconds_until(deadline);
        // At most 5 ms, so that memory samples and the look at a held-up output go on while no
        // descriptor is ready.
        wait = std::min(wait, 5);
        const int ready = poll(watched, 3, wait);
        if (ready == 0 && Clock::now() >= deadline) {
            finished.timed_out = true;
            kill(pid, SIGKILL);
            break;
        }
        if (ready <= 0) continue;
        if (writing && watched[0].revents) {
            ssize_t n = 0;
            if (part < input.size()) {
                const std::string& bytes = input[part].bytes;
                n = write(writer, bytes.data() + written, bytes.size() - written);
                if (n > 0) written += static_cast<std::size_t>(n);
                // With SIGPIPE ignored, writing to a program that has closed its input fails with
                // an error. The rest of the input is then given up and the pipe closed just below.
                if (n < 0 && errno != EAGAIN) part = input.size();  // the reader is gone
                if (part < input.size() && written == bytes.size()) {
                    written = 0;
                    ++repetition;
                    skip_empty_parts();
                }
            }
            if (part == input.size()) {
                close(writer);
                writer = -1;
            }
        }
        if (reader >= 0 && watched[1].revents) {
            const ssize_t n = read(reader, buffer, sizeof buffer);
            if (n > 0) finished.output.append(buffer, static_cast<std::size_t>(n));
            // Closing the reader early is how a test stops listening: with a limit of 100, a first
            // read of 300 bytes is cut to 100 and the program's later writes fail.
            if (n <= 0 || finished.output.size() >= read_at_most) {
                if (finished.output.size() > read_at_most) finished.output.resize(read_at_most);
                close(reader);
                reader = -1;
            }
        }
        if (error_reader >= 0 && watched[2].revents) {
            const ssize_t n = read(error_reader, buffer, sizeof buffer);
            if (n > 0) finished.errors.append(buffer, static_cast<std::size_t>(n));
            if (n <= 0) {
                close(error_reader);
                error_reader = -1;
            }
        }
    }
    for (int fd : {writer, reader, error_reader})
        if (fd >= 0) close(fd);
    int wait_status = 0;
    // The program may close its outputs and still run, so it is watched until the deadline and
    // then killed. After a kill the next waitpid blocks until the child is reaped.
    while (waitpid(pid, &wait_status, finished.timed_out ? 0 : WNOHANG) == 0) {
        finished.peak_memory_kib = std::max(finished.peak_memory_kib, peak_memory_so_far(pid));
        if (Clock::now() > deadline) {
            finished.timed_out = true;
            kill(pid, SIGKILL);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    record_end(finished, wait_status);
    return finished;
}

}  // namespace

// Changes the test's own environment, which programs started later inherit. The user's options are
// copied at the first call, before any change, so that they can be put back. The added option goes
// last because a later setting overrides an earlier one: "a=1" becomes "a=1:detect_leaks=0".
void check_leaks_at_exit(bool check) {
    static const char* const given = std::getenv("ASAN_OPTIONS");
    static const std::string options = given ? given : "";
    if (!check) setenv("ASAN_OPTIONS", (options + ":detect_leaks=0").c_str(), 1);
    else if (given) setenv("ASAN_OPTIONS", options.c_str(), 1);
    else unsetenv("ASAN_OPTIONS");
}

Finished run_with_input(const std::string& input, std::chrono::seconds limit,
                        std::size_t read_at_most) {
    return run_piped({{input, 1}}, PipeSetup{}, limit, read_at_most);
}

Finished run_with_setup(const std::string& input, const PipeSetup& setup, std::chrono::seconds limit) {
    // The largest size_t as the cap means that the output is read to its end.
    return run_piped({{input, 1}}, setup, limit, std::numeric_limits<std::size_t>::max());
}

Finished run_with_parts(const std::vector<InputPart>& input, std::chrono::seconds limit) {
    return run_piped(input, PipeSetup{}, limit, std::numeric_limits<std::size_t>::max());
}

namespace {

// In the child of forkpty: the session leader, with the terminal as its
// controlling terminal and standard streams.
[[noreturn]] void prepare_and_exec(const TerminalSetup& setup, const int output_pipe[2]) {
    // The signals that the tests send leave no core dumps behind.
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    if (setup.output_file) {
        const int file = open(setup.output_file, O_WRONLY | O_CREAT | O_TRUNC, 0666);
        dup2(file, STDOUT_FILENO);
        close(file);
    }
    // Comes after the file, so the pipe wins if both are set. The original descriptors are closed,
    // which leaves standard output as the program's only hold on the pipe.
    if (setup.output_to_pipe) {
        dup2(output_pipe[1], STDOUT_FILENO);
        close(output_pipe[0]);
        close(output_pipe[1]);
    }
    // The standard streams of a forkpty child share one open terminal, so those still on the
    // terminal become non-blocking with it.
    if (setup.non_blocking_input) fcntl(STDIN_FILENO, F_SETFL, O_NONBLOCK);
    if (setup.non_canonical_time >= 0) {
        termios settings{};
        tcgetattr(STDIN_FILENO, &settings);
        settings.c_lflag &= static_cast<tcflag_t>(~ICANON);
        // With VMIN 0 a read returns empty-handed once VTIME, counted in tenths of a second, has
        // passed without a key: 5 means half a second, 0 not waiting at all.
        settings.c_cc[VMIN] = 0;
        settings.c_cc[VTIME] = static_cast<cc_t>(setup.non_canonical_time);
        tcsetattr(STDIN_FILENO, TCSANOW, &settings);
    }
    // Ignored signals stay ignored across exec, so the program starts with them that way.
    for (int signal_number : setup.ignored_signals) signal(signal_number, SIG_IGN);
    if (setup.file_size_limit >= 0) {
        rlimit file_size{};
        getrlimit(RLIMIT_FSIZE, &file_size);
        file_size.rlim_cur = static_cast<rlim_t>(setup.file_size_limit);
        setrlimit(RLIMIT_FSIZE, &file_size);
    }
    if (setup.terminal_name_unusable) {
        // The program is opened while its folder can still be walked: the
        // user it then runs as may not be let into the build folder.
        const int program = open(TALLIMARK_PROGRAM, O_RDONLY | O_CLOEXEC);
        const char* name = ttyname(STDIN_FILENO);
        // The group is changed before the user, since after setuid the process may no longer do
        // so. The streams already open keep working, but the terminal can no longer be opened by
        // its name.
        if (program < 0 || !name || chmod(name, 0) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(126);
        char* const arguments[] = {const_cast<char*>(TALLIMARK_PROGRAM), nullptr};
        fexecve(program, arguments, environ);
        _exit(127);
    }
    exec_program();
    _exit(127);
}

// Waits for the program and ends the same way, as a shell passes on how
// its job ended.
[[noreturn]] void pass_on_end(pid_t program) {
    int wait_status = 0;
    while (waitpid(program, &wait_status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(wait_status)) {
        // The leader ignores several signals, so the default action must be restored before it can
        // end itself by the same one.
        signal(WTERMSIG(wait_status), SIG_DFL);
        kill(getpid(), WTERMSIG(wait_status));
    }
    _exit(WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128);
}

}  // namespace

// In the plain case the child of forkpty becomes the program. With job control, or without a
// controlling terminal, that child stays as session leader and starts the program as its own
// child. run.pid is the process to reap, run.program the one to observe.
bool start_at_terminal(TerminalRun& run, const TerminalSetup& setup) {
    int output_pipe[2] = {-1, -1};
    if (setup.output_to_pipe && pipe(output_pipe) != 0) return false;
    const pid_t pid = forkpty(&run.master, nullptr, nullptr, nullptr);
    if (pid < 0) return false;
    if (pid == 0) {
        if (!setup.job_control && !setup.no_controlling_terminal) prepare_and_exec(setup, output_pipe);
        // The leader stays in the session; signals meant for the program
        // must not end it first.
        for (int signal_number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGTSTP, SIGTTOU, SIGTTIN})
            signal(signal_number, SIG_IGN);
        const pid_t program = fork();
        if (program == 0) {
            // Ignored signals would pass through fork and exec to the program. Signals that a test
            // wants ignored are set later, in prepare_and_exec.
            for (int signal_number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGTSTP, SIGTTOU, SIGTTIN})
                signal(signal_number, SIG_DFL);
            if (setup.no_controlling_terminal) {
                // A new session has no controlling terminal, though the standard streams still
                // lead to the terminal.
                setsid();
            } else {
                setpgid(0, 0);
                // Taking the foreground from a background group raises SIGTTOU, which would stop
                // the program right here, so it is ignored for this one call.
                signal(SIGTTOU, SIG_IGN);
                tcsetpgrp(STDIN_FILENO, getpid());
                signal(SIGTTOU, SIG_DFL);
            }
            prepare_and_exec(setup, output_pipe);
        }
        if (setup.output_to_pipe) {
            close(output_pipe[0]);
            close(output_pipe[1]);
        }
        pass_on_end(program);
    }
    if (setup.output_to_pipe) {
        close(output_pipe[1]);
        run.output = output_pipe[0];
    }
    run.pid = pid;
    run.program = pid;
    if (setup.job_control) {
        // The program's process group is the terminal's foreground group.
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
        pid_t foreground;
        // Until the program has moved, the foreground group is the leader's own, whose number is
        // pid.
        while ((foreground = tcgetpgrp(run.master)) == pid || foreground <= 0) {
            if (Clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The program made its own group with setpgid(0, 0), so the group's number is also its
        // process id.
        run.program = foreground;
    } else if (setup.no_controlling_terminal) {
        // The program is the leader's only child.
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
        const std::string children = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children";
        for (;;) {
            std::ifstream list(children);
            if (list >> run.program) break;
            if (Clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return true;
}

const char* const shell_prompt = "shell$ ";

namespace {

// The file that runs as `name` from PATH; empty when there is none.
std::string find_on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= folders.size();) {
        // Without a further colon, find gives npos and the end becomes the size. "/usr/bin:/bin"
        // yields 0 to 8, then 9 to 13; the next start, 14, ends the loop. Empty entries are
        // skipped.
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string file = folders.substr(start, end - start) + "/" + name;
        if (end > start && access(file.c_str(), X_OK) == 0) return file;
        start = end + 1;
    }
    return "";
}

}  // namespace

bool start_shell_at_terminal(TerminalRun& run, const std::string& shell,
                             const std::vector<std::string>& environment) {
    const std::string file = find_on_path(shell);
    if (file.empty()) return false;
    // Wide enough that no command line typed in the tests wraps.
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 200;
    const pid_t pid = forkpty(&run.master, nullptr, nullptr, &size);
    if (pid < 0) return false;
    if (pid == 0) {
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        // A terminal without cursor movement: the line editor of bash shows
        // the keys typed as they are.
        setenv("TERM", "dumb", 1);
        // The same text that tests can wait for on the screen to know that the shell is ready.
        setenv("PS1", shell_prompt, 1);
        setenv("HISTFILE", "", 1);
        setenv("INPUTRC", "/dev/null", 1);
        setenv("TALLIMARK", TALLIMARK_PROGRAM, 1);
        // Removed before the caller's variables are added, so a test can still set one of them on
        // purpose.
        for (const char* startup_file : {"ENV", "BASH_ENV", "PROMPT_COMMAND"}) unsetenv(startup_file);
        // putenv keeps the pointer itself. The strings live on in the child's copy of memory until
        // exec.
        for (const std::string& variable : environment) putenv(const_cast<char*>(variable.c_str()));
        if (shell == "bash") execl(file.c_str(), "bash", "--norc", "--noprofile", "-i", static_cast<char*>(nullptr));
        else execl(file.c_str(), shell.c_str(), "-i", static_cast<char*>(nullptr));
        _exit(127);
    }
    run.pid = pid;
    // No program runs yet. A test has to set this, for instance from foreground_job, before it
    // asks for a state or for times.
    run.program = -1;
    return true;
}

pid_t foreground_job(const TerminalRun& run) { return tcgetpgrp(run.master); }

bool is_stopped(const TerminalRun& run) { return state_of(run.program) == 'T'; }

bool is_sleeping(const TerminalRun& run) { return state_of(run.program) == 'S'; }

// Counts how often the process gave up the processor to wait, so two readings show whether it woke
// in between; -1 when the field cannot be read.
long times_slept(const TerminalRun& run) {
    std::ifstream status("/proc/" + std::to_string(run.program) + "/status");
    const std::string field = "voluntary_ctxt_switches:";
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + field.size());
    return -1;
}

std::chrono::milliseconds processor_time(const TerminalRun& run) {
    std::ifstream stat("/proc/" + std::to_string(run.program) + "/stat");
    std::string line;
    std::getline(stat, line);
    // After the name: the state, then ten fields, then the ticks in the
    // program's own code and in the system's.
    std::istringstream fields(line.substr(std::min(line.rfind(')') + 1, line.size())));
    std::string skipped;
    for (int i = 0; i < 11; ++i) fields >> skipped;
    long long user = 0, system = 0;
    fields >> user >> system;
    // At 100 ticks a second, 3 user and 2 system ticks make 50 ms.
    return std::chrono::milliseconds((user + system) * 1000 / sysconf(_SC_CLK_TCK));
}

// The keys pass through the terminal as if typed, so it may echo them or turn control characters
// into signals. A short write is continued from where it stopped.
void type_keys(TerminalRun& run, const std::string& keys) {
    std::size_t done = 0;
    while (done < keys.size()) {
        const ssize_t n = write(run.master, keys.data() + done, keys.size() - done);
        if (n <= 0 && errno != EINTR) return;
        if (n > 0) done += static_cast<std::size_t>(n);
    }
}

namespace {

// Adds what the terminal shows within `milliseconds` to the screen; false
// when nothing came.
bool read_screen(TerminalRun& run, int milliseconds) {
    pollfd watched{run.master, POLLIN, 0};
    if (poll(&watched, 1, milliseconds) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(run.master, buffer, sizeof buffer);
    if (n <= 0) return false;
    run.screen.append(buffer, static_cast<std::size_t>(n));
    return true;
}

}  // namespace

// The screen only grows, so text before the position from is left out of the search, and text
// already shown is found without waiting.
bool wait_for_text(TerminalRun& run, const std::string& text, std::size_t from,
                   std::chrono::milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    while (run.screen.find(text, from) == std::string::npos) {
        if (Clock::now() >= deadline) return false;
        // A failure before the deadline means that the read itself failed, for instance because no
        // process has the terminal open. The pause keeps the loop from spinning.
        if (!read_screen(run, milliseconds_until(deadline)) && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool stays_waiting(TerminalRun& run, std::chrono::milliseconds quiet) {
    if (read_screen(run, static_cast<int>(quiet.count()))) return false;
    int wait_status;
    // If the child has ended, this call reaps it and its status is lost, so wait_for_end cannot
    // report it afterwards.
    return waitpid(run.pid, &wait_status, WNOHANG) == 0;
}

// Returns the raw wait status, to be taken apart with WIFEXITED and the like, or -1 when the child
// had to be killed at the limit.
int wait_for_end(TerminalRun& run, std::chrono::milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    int wait_status = 0;
    for (;;) {
        // The terminal is emptied on each pass, or a program with much to show would block on it
        // and never end.
        read_screen(run, 0);
        const pid_t ended = waitpid(run.pid, &wait_status, WNOHANG);
        if (ended == run.pid) break;
        if (Clock::now() >= deadline) {
            kill(run.pid, SIGKILL);
            waitpid(run.pid, &wait_status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Output can still be waiting after the end; it is collected until 50 ms pass without any or
    // the terminal reports an error.
    while (read_screen(run, 50)) {
    }
    return wait_status;
}

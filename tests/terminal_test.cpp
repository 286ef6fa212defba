// The program at a real (pseudo-)terminal: prompts on the screen before each
// wait, the key press at each pause, and the terminal given back as it was.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "process.hpp"

namespace {

const std::string pause_text = "Press any key to continue . . . ";

const char* const no_terminal = "no pseudo-terminal can be opened here; terminal tests skipped";

bool same_settings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::string(a.c_cc, a.c_cc + NCCS) == std::string(b.c_cc, b.c_cc + NCCS);
}

std::string text_of_file(const char* path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Types an answer once the prompt is on the screen and the program waits.
void answer_at(TerminalRun& run, const std::string& prompt, const std::string& keys) {
    ASSERT_TRUE(wait_for_text(run, prompt, 0)) << "screen:\n" << run.screen;
    ASSERT_TRUE(stays_waiting(run)) << "did not wait at \"" << prompt << "\"";
    type_keys(run, keys);
}

// Waits for the next pause, checks that it waits, and ends it with `key`;
// the key must not be echoed: the pause's line ends right after its text.
void end_pause_with(TerminalRun& run, std::size_t& seen, const std::string& key,
                    std::chrono::milliseconds quiet = std::chrono::milliseconds(300)) {
    ASSERT_TRUE(wait_for_text(run, pause_text, seen)) << "screen:\n" << run.screen;
    const std::size_t at = run.screen.find(pause_text, seen);
    ASSERT_TRUE(stays_waiting(run, quiet)) << "did not wait at a pause";
    type_keys(run, key);
    ASSERT_TRUE(wait_for_text(run, pause_text + "\r\n", at)) << "screen:\n" << run.screen;
    seen = at + pause_text.size();
}

TEST(AtTerminal, CompleteRunWaitsAtEveryPromptAndPause) {
    TerminalRun run;
    if (!start_at_terminal(run)) GTEST_SKIP() << no_terminal;
    termios before;
    ASSERT_EQ(tcgetattr(run.master, &before), 0);

    answer_at(run, "JAMB SCORE: ", "240\r");
    answer_at(run, "Commercial: ", "S\r");
    for (const char* subject : {"MATHEMATICS: ", "ENGLISH LANGUAGE: ", "PHYSICS: ", "CHEMISTRY: "})
        answer_at(run, subject, "A1\r");
    answer_at(run, "BIOLOGY: ", "B2\r");

    std::size_t seen = 0;
    ASSERT_TRUE(wait_for_text(run, "JAMB AVERAGE IS 30\r\n" + pause_text));
    end_pause_with(run, seen, "\r");
    ASSERT_TRUE(wait_for_text(run, "O' LEVEL AVERAGE IS 19.3333\r\n" + pause_text, seen));
    end_pause_with(run, seen, "x");
    ASSERT_TRUE(wait_for_text(run, "CURRENT COMPOSITE is 49.3333%\r\n" + pause_text, seen));
    end_pause_with(run, seen, "\x1b[A");  // an arrow key: three bytes, one key

    // Nothing of the keys reached the answers: the score prompt waits.
    answer_at(run, "POST UTME SCORE: ", "61\r");
    ASSERT_TRUE(wait_for_text(
        run, "POST UTME SCORE: 61\r\n\r\nInvalid POST UTME SCORE. Try Again!\r\n\r\nPOST UTME SCORE: ",
        seen));
    ASSERT_TRUE(stays_waiting(run));
    type_keys(run, "60\r");
    end_pause_with(run, seen, "\x1bOP");  // F1
    ASSERT_TRUE(wait_for_text(run, "TOTAL COMPOSITE: 67.3333\r\n\r\n" + pause_text, seen));
    end_pause_with(run, seen, "\xc3\xa9");  // a letter of two bytes
    const int status = wait_for_end(run);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    termios after;
    ASSERT_EQ(tcgetattr(run.master, &after), 0);
    EXPECT_TRUE(same_settings(before, after));
}

TEST(AtTerminal, ScoreTypedAheadSurvivesTheReportPauses) {
    // On the last grade line, and on a line of its own typed before the
    // report came up.
    for (const std::string grades : {"A1 B2 B3 C4 A1 60\r", "A1 B2 B3 C4 A1\r60\r"}) {
        SCOPED_TRACE(grades);
        TerminalRun run;
        if (!start_at_terminal(run)) GTEST_SKIP() << no_terminal;
        answer_at(run, "JAMB SCORE: ", "240 S\r");
        answer_at(run, "MATHEMATICS: ", grades);
        std::size_t seen = 0;
        for (int pause = 1; pause <= 3; ++pause) end_pause_with(run, seen, "\r");
        ASSERT_TRUE(wait_for_text(run, "POST UTME SCORE: \r\n\r\n" + pause_text, seen))
            << "screen:\n" << run.screen;
        end_pause_with(run, seen, "\r");
        ASSERT_TRUE(wait_for_text(run, "TOTAL COMPOSITE: 64\r\n", seen));
        end_pause_with(run, seen, "\r");
        const int status = wait_for_end(run);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

TEST(AtTerminal, AnswerHalfTypedWhenAPauseBeginsEndsThere) {
    // The score typed ahead without Enter is finished, in the user's eyes,
    // by the key that ends the first pause: it is the whole answer. What
    // is typed after it, at the pause that follows the score, is key
    // presses; the first ends that pause, the next the last one.
    const struct {
        const char* how;
        const char* first;
        const char* second;
    } rows[] = {{"60 and Enter at once", "60\r", "\r"}, {"6, then 0", "6", "0"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        TerminalRun run;
        if (!start_at_terminal(run)) GTEST_SKIP() << no_terminal;
        answer_at(run, "JAMB SCORE: ", "240 S A1 B2 B3 C4 A1\r60");
        std::size_t seen = 0;
        for (int pause = 1; pause <= 3; ++pause) end_pause_with(run, seen, "\r");
        ASSERT_TRUE(wait_for_text(run, "POST UTME SCORE: \r\n\r\n" + pause_text, seen))
            << "screen:\n" << run.screen;
        end_pause_with(run, seen, row.first);
        ASSERT_TRUE(wait_for_text(run, "TOTAL COMPOSITE: 64\r\n\r\n" + pause_text, seen))
            << "screen:\n" << run.screen;
        end_pause_with(run, seen, row.second);
        const int status = wait_for_end(run);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
}

TEST(AtTerminal, SignalDuringPauseEndsRunAndRestoresTerminal) {
    const struct {
        const char* how;
        int signal;
    } rows[] = {{"ctrl-c", SIGINT}, {"kill", SIGTERM}, {"hang-up", SIGHUP}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        TerminalRun run;
        if (!start_at_terminal(run)) GTEST_SKIP() << no_terminal;
        ASSERT_TRUE(wait_for_text(run, "JAMB SCORE: "));
        termios before;
        ASSERT_EQ(tcgetattr(run.master, &before), 0);
        type_keys(run, "240 S A1 A1 A1 A1 A1\r");
        ASSERT_TRUE(wait_for_text(run, pause_text));
        ASSERT_TRUE(stays_waiting(run));
        termios during;
        ASSERT_EQ(tcgetattr(run.master, &during), 0);
        EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u) << "the pause reads a key without echo";
        EXPECT_NE(during.c_lflag & ISIG, 0u) << "the pause keeps Ctrl-C";

        if (row.signal == SIGINT) type_keys(run, "\x03");
        else kill(run.pid, row.signal);
        const int status = wait_for_end(run);
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), row.signal);
        termios after;
        ASSERT_EQ(tcgetattr(run.master, &after), 0);
        EXPECT_TRUE(same_settings(before, after));
    }
}

TEST(AtTerminal, OutputToFileHoldsOnlyTheProgramsText) {
    char output_file[] = "/tmp/tallimark-output-XXXXXX";
    const int made = mkstemp(output_file);
    ASSERT_GE(made, 0);
    close(made);
    TerminalRun run;
    TerminalSetup setup;
    setup.output_file = output_file;
    if (!start_at_terminal(run, setup)) GTEST_SKIP() << no_terminal;
    type_keys(run, "240\rS\rA1\rB2\rB3\rC4\rA1\r61\r60\r");
    std::size_t seen = 0;
    for (int pause = 1; pause <= 5; ++pause) end_pause_with(run, seen, "\r");
    const int status = wait_for_end(run);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(text_of_file(output_file), text_of_file(TRANSCRIPTS "/worked_example.out"));
    std::remove(output_file);
}

}  // namespace

// Signals, stops, unusual descriptors and key presses at a pause.
namespace {

using namespace std::chrono_literals;

termios settings_of(const TerminalRun& run) {
    termios now{};
    tcgetattr(run.master, &now);
    return now;
}

bool in_pause_mode(const TerminalRun& run) { return (settings_of(run).c_lflag & (ICANON | ECHO)) == 0; }

template <typename Condition>
bool becomes_true(Condition condition, std::chrono::milliseconds limit = 3000ms) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// A stop whose handler was still running when the last continue came
// takes effect after it, as a user's Ctrl-Z would: the program is
// continued whenever it stands stopped, as the user would type `fg`, until
// `done`.
template <typename Condition>
bool keep_continuing_until(TerminalRun& run, Condition done) {
    return becomes_true(
        [&] {
            if (is_stopped(run)) kill(run.program, SIGCONT);
            return done();
        },
        10000ms);
}

// Answers every question on the first line; the run then stands at its
// first pause.
void reach_first_pause(TerminalRun& run, termios& before, const std::string& answers = "240 S A1 B2 B3 C4 A1\r") {
    ASSERT_TRUE(wait_for_text(run, "JAMB SCORE: ")) << "screen:\n" << run.screen;
    ASSERT_TRUE(stays_waiting(run));
    before = settings_of(run);
    type_keys(run, answers);
    ASSERT_TRUE(wait_for_text(run, pause_text)) << "screen:\n" << run.screen;
    ASSERT_TRUE(becomes_true([&] { return in_pause_mode(run); }));
}

// Ends the pauses of the report still to come with Enter, answers 60 and
// expects the whole run to complete as the worked example.
void finish_from_pause(TerminalRun& run, std::size_t& seen, const termios& before, int report_pauses_left) {
    for (int pause = 0; pause < report_pauses_left; ++pause) {
        end_pause_with(run, seen, "\r");
        if (::testing::Test::HasFatalFailure()) return;
    }
    answer_at(run, "POST UTME SCORE: ", "60\r");
    end_pause_with(run, seen, "\r");
    ASSERT_TRUE(wait_for_text(run, "TOTAL COMPOSITE: 64\r\n", seen)) << "screen:\n" << run.screen;
    end_pause_with(run, seen, "\r");
    const int status = wait_for_end(run);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(same_settings(before, settings_of(run)));
}

TEST(PauseSignals, SignalsIgnoredAtStartStayIgnored) {
    const struct {
        const char* how;
        int signal;
        const char* key;  // typed at the terminal, or nothing: sent with kill
    } rows[] = {{"ctrl-c", SIGINT, "\x03"},  {"ctrl-backslash", SIGQUIT, "\x1c"},
                {"ctrl-z", SIGTSTP, "\x1a"}, {"kill", SIGTERM, ""},
                {"hang-up", SIGHUP, ""},     {"kill -USR1", SIGUSR1, ""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        TerminalRun run;
        TerminalSetup setup;
        setup.job_control = true;
        setup.ignored_signals = {row.signal};
        if (!start_at_terminal(run, setup)) GTEST_SKIP() << no_terminal;
        termios before;
        reach_first_pause(run, before);
        if (*row.key) type_keys(run, row.key);
        else kill(run.program, row.signal);
        EXPECT_TRUE(stays_waiting(run, 500ms)) << "the program ended at an ignored signal";
        EXPECT_FALSE(is_stopped(run)) << "the program stopped at an ignored signal";
        kill(run.program, SIGCONT);
        std::size_t seen = 0;
        finish_from_pause(run, seen, before, 3);
    }
}


// The sanitizers handle SIGSEGV, SIGBUS and SIGFPE themselves (see
// under_sanitizers); the program leaves a signal that has a handler of its
// own as it is.
TEST(PauseSignals, EverySignalThatEndsTheProgramGivesTheTerminalBackFirst) {
    std::vector<int> signals = {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPWR, SIGSTKFLT,
                                SIGTRAP, SIGSYS,  SIGABRT, SIGILL,    SIGIO,   SIGQUIT, SIGRTMIN, SIGRTMAX};
    if (!under_sanitizers) signals.insert(signals.end(), {SIGSEGV, SIGBUS, SIGFPE});
    for (const int signal_number : signals) {
        SCOPED_TRACE(strsignal(signal_number));
        TerminalRun run;
        if (!start_at_terminal(run)) GTEST_SKIP() << no_terminal;
        termios before;
        reach_first_pause(run, before);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(stays_waiting(run));
        kill(run.program, signal_number);
        const int status = wait_for_end(run);
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), signal_number);
        EXPECT_TRUE(same_settings(before, settings_of(run))) << "the terminal was left in the pause's settings";
    }
}

TEST(PauseSignals, StopAndContinueTakeUpThePauseAgain) {
    const struct {
        const char* how;
        const char* key;
        int signal;
    } rows[] = {{"ctrl-z", "\x1a", 0},          {"kill -TSTP", "", SIGTSTP}, {"kill -TTIN", "", SIGTTIN},
                {"kill -TTOU", "", SIGTTOU}, {"kill -STOP", "", SIGSTOP}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        TerminalRun run;
        TerminalSetup setup;
        setup.job_control = true;
        if (!start_at_terminal(run, setup)) GTEST_SKIP() << no_terminal;
        termios before;
        reach_first_pause(run, before);
        const std::size_t prompt_end = run.screen.find(pause_text) + pause_text.size();
        if (*row.key) type_keys(run, row.key);
        else kill(run.program, row.signal);
        ASSERT_TRUE(becomes_true([&] { return is_stopped(run); }));
        if (row.signal != SIGSTOP) {  // the one stop that cannot be seen coming
            EXPECT_TRUE(same_settings(before, settings_of(run))) << "stopped with the pause's settings";
        }

        // Meanwhile the shell puts the terminal back to line mode with echo.
        ASSERT_EQ(tcsetattr(run.master, TCSANOW, &before), 0);
        kill(run.program, SIGCONT);
        ASSERT_TRUE(becomes_true([&] { return in_pause_mode(run); })) << "the pause went on in line mode";
        // The shell wrote below the prompt meanwhile: the pause shows it
        // again, from the start of its line.
        ASSERT_TRUE(wait_for_text(run, pause_text, prompt_end)) << "screen:\n" << run.screen;
        const std::size_t again = run.screen.find(pause_text, prompt_end);
        EXPECT_TRUE(run.screen[again - 1] == '\r' || run.screen[again - 1] == '\n')
            << "the prompt shown again in the middle of a line; screen:\n" << run.screen;
        std::size_t seen = prompt_end;
        end_pause_with(run, seen, "x");  // one key, no Enter, no echo
        finish_from_pause(run, seen, before, 2);
    }
}

TEST(PauseSignals, StopsAroundTheEndOfEachPauseLeaveTheTerminalAsItWas) {
    TerminalRun run;
    TerminalSetup setup;
    setup.job_control = true;
    // The storm can reach the program as it ends, where the leak check
    // would be derailed; leaks are looked for in every other test.
    check_leaks_at_exit(false);
    const bool started = start_at_terminal(run, setup);
    check_leaks_at_exit(true);
    if (!started) GTEST_SKIP() << no_terminal;
    termios before;
    reach_first_pause(run, before, "240 S A1 B2 B3 C4 A1 60\r");
    const std::string results_after_pause[] = {"O' LEVEL AVERAGE IS 16\r\n", "CURRENT COMPOSITE is 46%\r\n",
                                               "POST UTME SCORE: \r\n\r\n", "TOTAL COMPOSITE: 64\r\n\r\n"};
    std::size_t seen = 0;
    for (int pause = 1; pause <= 5; ++pause) {
        ASSERT_TRUE(wait_for_text(run, pause_text, seen)) << "screen:\n" << run.screen;
        const std::size_t at = run.screen.find(pause_text, seen);
        // Stops and continues, as fast as they come, while the key ends the
        // pause and the terminal is given back.
        std::atomic<bool> storming{true};
        std::thread storm([&] {
            while (storming) {
                kill(run.program, SIGTSTP);
                kill(run.program, SIGCONT);
            }
        });
        type_keys(run, "\r");
        const bool ended = wait_for_text(run, pause_text + "\r\n", at);
        std::this_thread::sleep_for(20ms);
        storming = false;
        storm.join();
        ASSERT_TRUE(ended) << "pause " << pause << "; screen:\n" << run.screen;
        if (pause < 5) {
            // The pause shows its prompt again after each stop while it
            // waits: the next pause's prompt is the one after the next result.
            const std::string& result = results_after_pause[pause - 1];
            ASSERT_TRUE(keep_continuing_until(run, [&] { return wait_for_text(run, result, at, 20ms); }))
                << "screen:\n" << run.screen;
            seen = run.screen.find(result, at) + result.size();
            ASSERT_TRUE(keep_continuing_until(run, [&] { return wait_for_text(run, pause_text, seen, 20ms); }))
                << "screen:\n" << run.screen;
        }
    }
    ASSERT_TRUE(keep_continuing_until(run, [&] { return kill(run.program, 0) != 0; })) << "the program did not end; screen:\n" << run.screen;
    const int status = wait_for_end(run);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(same_settings(before, settings_of(run))) << "the terminal was left in the pause's settings";
}

TEST(PauseSignals, SignalWhileAKeyArrivesDoesNotSplitIt) {
    // The escape and the rest of an arrow key come apart, 20 ms apart, well
    // inside the 50 ms in which the pause takes what follows as the same
    // key press; a signal that the program handles comes between them. A
    // busy machine can hold the test itself up past that moment, and the
    // key then truly comes as two key presses: such a run shows nothing
    // either way, so it is ended and made again (the test's own clock
    // tells), up to ten runs.
    constexpr auto apart_at_most = 35ms;
    for (int attempt = 1; attempt <= 10; ++attempt) {
        TerminalRun run;
        if (!start_at_terminal(run)) GTEST_SKIP() << no_terminal;
        termios before;
        reach_first_pause(run, before);
        std::size_t seen = 0;
        bool in_time = true;
        for (int pause = 1; pause <= 3; ++pause) {
            ASSERT_TRUE(wait_for_text(run, pause_text, seen)) << "screen:\n" << run.screen;
            const std::size_t at = run.screen.find(pause_text, seen);
            ASSERT_TRUE(stays_waiting(run));
            const auto typed = std::chrono::steady_clock::now();
            type_keys(run, "\x1b");
            std::this_thread::sleep_for(15ms);
            kill(run.program, SIGTSTP);  // handled, and then without effect here
            std::this_thread::sleep_for(5ms);
            type_keys(run, "[A");
            in_time = std::chrono::steady_clock::now() - typed <= apart_at_most;
            if (!in_time) break;
            ASSERT_TRUE(wait_for_text(run, pause_text + "\r\n", at)) << "screen:\n" << run.screen;
            seen = at + pause_text.size();
        }
        if (in_time) {
            finish_from_pause(run, seen, before, 0);
            return;
        }
        kill(run.pid, SIGKILL);
        wait_for_end(run);
        close(run.master);
    }
    FAIL() << "in ten runs, the machine never let the test type a key's two parts within "
           << apart_at_most.count() << " ms of each other";
}

TEST(PauseKeys, TheWholeBurstOfAKeyPressIsTheKey) {
    const struct {
        const char* key;
        std::string bytes;
    } rows[] = {
        {"alt+up in rxvt", "\x1b\x1b[A"},
        {"an emoji with a variation selector", "\xe2\x9d\xa4\xef\xb8\x8f"},
        {"a paste", "61 hello\r"},
        {"escape alone", "\x1b"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        TerminalRun run;
        if (!start_at_terminal(run)) GTEST_SKIP() << no_terminal;
        termios before;
        reach_first_pause(run, before);
        std::size_t seen = 0;
        for (int pause = 1; pause <= 3; ++pause) end_pause_with(run, seen, row.bytes);
        finish_from_pause(run, seen, before, 0);  // the score prompt still waits
    }
}

TEST(UnusualInput, NonBlockingTerminalStillWaits) {
    TerminalRun run;
    TerminalSetup setup;
    setup.non_blocking_input = true;
    if (!start_at_terminal(run, setup)) GTEST_SKIP() << no_terminal;
    answer_at(run, "JAMB SCORE: ", "240\r");
    answer_at(run, "Commercial: ", "S\r");
    answer_at(run, "MATHEMATICS: ", "A1 B2 B3 C4 A1\r");
    std::size_t seen = 0;
    ASSERT_TRUE(wait_for_text(run, pause_text)) << "screen:\n" << run.screen;
    termios before = settings_of(run);
    before.c_lflag |= ICANON | ECHO;
    finish_from_pause(run, seen, before, 3);
}

TEST(UnusualInput, TerminalWithoutLineEditingWaitsForKeys) {
    // As after `stty -icanon min 0 time N`: a read that brings nothing means
    // that nothing was typed yet, not that the input has ended.
    for (const int tenths : {0, 1}) {
        SCOPED_TRACE("time " + std::to_string(tenths));
        TerminalRun run;
        TerminalSetup setup;
        setup.non_canonical_time = tenths;
        if (!start_at_terminal(run, setup)) GTEST_SKIP() << no_terminal;
        termios before;
        reach_first_pause(run, before);
        if (HasFatalFailure()) return;
        std::size_t seen = 0;
        finish_from_pause(run, seen, before, 3);
    }
}

TEST(UnusualInput, EndOfInputAtATerminal) {
    {
        SCOPED_TRACE("ctrl-d on an empty line");
        TerminalRun run;
        if (!start_at_terminal(run)) GTEST_SKIP() << no_terminal;
        answer_at(run, "JAMB SCORE: ", "\x04");
        ASSERT_TRUE(wait_for_text(run, "JAMB SCORE: \r\nNo readable answer. The program ends here.\r\n"))
            << "screen:\n" << run.screen;
        const int status = wait_for_end(run);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
    }
    {
        // Ctrl-D after the score hands it over; Ctrl-D again, on the empty
        // line, ends the input after it. The score counts, and the end
        // stays the end: the S typed after it is never read.
        SCOPED_TRACE("ctrl-d after a score, then more typed");
        TerminalRun run;
        if (!start_at_terminal(run)) GTEST_SKIP() << no_terminal;
        answer_at(run, "JAMB SCORE: ", "240\x04\x04S\r");
        ASSERT_TRUE(wait_for_text(run, "Commercial: \r\nNo readable answer. The program ends here.\r\n"))
            << "screen:\n" << run.screen;
        const int status = wait_for_end(run);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
    }
    {
        // With the hang-up signal ignored, the hang-up still ends the input
        // of a terminal whose reads may bring nothing.
        SCOPED_TRACE("hang-up, without line editing");
        TerminalRun run;
        TerminalSetup setup;
        setup.non_canonical_time = 0;
        setup.ignored_signals = {SIGHUP};
        if (!start_at_terminal(run, setup)) GTEST_SKIP() << no_terminal;
        answer_at(run, "JAMB SCORE: ", "240 S ");
        ASSERT_TRUE(wait_for_text(run, "Commercial: ")) << "screen:\n" << run.screen;
        ASSERT_TRUE(stays_waiting(run));
        close(run.master);
        run.master = -1;
        const int status = wait_for_end(run);
        EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
    }
}

// As with `tallimark | cat` at a terminal: standard output is a pipe, and
// its reader shows what it reads on the terminal where the prompt goes.
// Here the test is that reader, as slow as one can be: it copies what the
// pipe holds only once the program sleeps, or has slept since the test saw
// it there. Each prompt still comes after the result it follows.
TEST(PausePrompt, ComesAfterTheResultStillInThePipe) {
    TerminalRun run;
    TerminalSetup setup;
    setup.output_to_pipe = true;
    if (!start_at_terminal(run, setup)) GTEST_SKIP() << no_terminal;
    const int screen = open(ptsname(run.master), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(screen, 0);
    long slept_when_seen = -1;  // how often the program had slept when the pipe was seen holding bytes
    const auto copy_while_sleeping = [&] {
        int unread = 0;
        if (ioctl(run.output, FIONREAD, &unread) != 0 || unread <= 0) {
            slept_when_seen = -1;
            return;
        }
        const long slept = times_slept(run);
        if (slept_when_seen < 0) slept_when_seen = slept;
        if (!is_sleeping(run) && slept <= slept_when_seen) return;
        slept_when_seen = -1;
        std::string bytes(static_cast<std::size_t>(unread), '\0');
        const ssize_t n = read(run.output, &bytes[0], bytes.size());
        if (n > 0 && write(screen, bytes.data(), static_cast<std::size_t>(n)) != n) ADD_FAILURE() << "copy failed";
    };
    type_keys(run, "240 S A1 B2 B3 C4 A1 60\r");
    std::size_t seen = 0;
    for (const std::string result : {"JAMB AVERAGE IS 30\r\n", "O' LEVEL AVERAGE IS 16\r\n",
                                     "CURRENT COMPOSITE is 46%\r\n", "POST UTME SCORE: \r\n\r\n",
                                     "TOTAL COMPOSITE: 64\r\n\r\n"}) {
        SCOPED_TRACE(result);
        const std::string shown = result + pause_text;
        ASSERT_TRUE(becomes_true(
            [&] {
                copy_while_sleeping();
                return wait_for_text(run, shown, seen, 2ms);
            },
            10000ms))
            << "screen:\n" << run.screen;
        seen = run.screen.find(shown, seen) + shown.size();
        ASSERT_TRUE(stays_waiting(run));
        type_keys(run, "\r");
    }
    const int status = wait_for_end(run);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    close(screen);
    close(run.output);
}

// Root in a container may have no other user to become.
bool can_become_another_user() {
    const pid_t child = fork();
    if (child == 0) _exit(setgid(65534) == 0 && setuid(65534) == 0 ? 0 : 1);
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(PausePrompt, ShownWhereverItCanBe) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to run the program as a user who cannot open the terminal";
    if (!can_become_another_user()) GTEST_SKIP() << "root here cannot become another user (user 65534)";
    char output_file[] = "/tmp/tallimark-output-XXXXXX";
    const int made = mkstemp(output_file);
    ASSERT_GE(made, 0);
    close(made);
    const struct {
        const char* case_name;
        bool no_controlling_terminal;
        bool prompt_on_screen;
    } rows[] = {{"the terminal's name cannot be opened", false, true},
                {"nor is there a controlling terminal", true, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.case_name);
        TerminalRun run;
        TerminalSetup setup;
        setup.terminal_name_unusable = true;
        setup.no_controlling_terminal = row.no_controlling_terminal;
        setup.output_file = output_file;
        if (!start_at_terminal(run, setup)) GTEST_SKIP() << no_terminal;
        type_keys(run, "240 S A1 B2 B3 C4 A1 60\r");
        ASSERT_TRUE(wait_for_text(run, "A1 60\r\n")) << "screen:\n" << run.screen;  // the echo
        const auto pauses_in_file = [&] {
            const std::string text = text_of_file(output_file);
            int count = 0;
            for (std::size_t at = text.find(pause_text); at != std::string::npos; at = text.find(pause_text, at + 1))
                ++count;
            return count;
        };
        std::size_t seen = 0;
        for (int pause = 1; pause <= 5; ++pause) {
            const bool shown = row.prompt_on_screen ? wait_for_text(run, pause_text, seen)
                                                    : becomes_true([&] { return pauses_in_file() == pause; });
            EXPECT_TRUE(shown) << "pause " << pause << " is not shown anywhere; screen:\n" << run.screen;
            if (!shown) break;
            if (row.prompt_on_screen) seen = run.screen.find(pause_text, seen) + pause_text.size();
            if (pause == 1) {
                EXPECT_TRUE(stays_waiting(run, 500ms)) << "the pause did not wait";
            }
            type_keys(run, "\r");
        }
        const int status = wait_for_end(run);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    std::remove(output_file);
}

// With no terminal to write to, the prompt goes to standard output, here a
// file that may grow no further (its size limit): the run ends with the
// status of lost output, and the terminal, taken over for the pause, is
// given back first. Once where the prompt is written, once where the line
// end after the key is.
TEST(PausePrompt, LostGivesTheTerminalBackFirst) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to run the program as a user who cannot open the terminal";
    if (!can_become_another_user()) GTEST_SKIP() << "root here cannot become another user (user 65534)";
    const std::string worked_example = text_of_file(TRANSCRIPTS "/worked_example.out");
    const std::string result = "JAMB AVERAGE IS 30\n";
    const std::string up_to_pause = worked_example.substr(0, worked_example.find(result) + result.size());
    const struct {
        const char* lost;
        std::string written;  // all that fits in the file
        bool key_ends_pause;
    } rows[] = {{"the prompt", up_to_pause, false}, {"the line end after the key", up_to_pause + pause_text, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lost);
        char output_file[] = "/tmp/tallimark-output-XXXXXX";
        const int made = mkstemp(output_file);
        ASSERT_GE(made, 0);
        close(made);
        TerminalRun run;
        TerminalSetup setup;
        setup.terminal_name_unusable = true;
        setup.no_controlling_terminal = true;
        setup.output_file = output_file;
        setup.file_size_limit = static_cast<long long>(row.written.size());
        if (!start_at_terminal(run, setup)) GTEST_SKIP() << no_terminal;
        const termios before = settings_of(run);
        type_keys(run, "240 S A1 B2 B3 C4 A1 60\r");
        if (row.key_ends_pause) {
            EXPECT_TRUE(becomes_true([&] { return text_of_file(output_file) == row.written && in_pause_mode(run); }))
                << "the pause is not waiting";
            type_keys(run, "\r");
        }
        const int status = wait_for_end(run);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << "status " << status;
        EXPECT_EQ(text_of_file(output_file), row.written);
        EXPECT_TRUE(same_settings(before, settings_of(run)));
        std::remove(output_file);
    }
}

}  // namespace

// The program as a job of an interactive shell, as a user runs it: stopped
// at a pause or a question, sent on with `bg`, brought back with `fg`. In
// the background it never sets the terminal, which is the shell's then, and
// never takes a failed read for the end of the answers; back in the
// foreground it goes on where it stood. Also when its parent left SIGTTOU
// or SIGTTIN ignored or blocked, so that the terminal cannot stop it in the
// background (tests/start_with_signals.cpp starts it so).
namespace {

struct StartUp {
    const char* how;
    std::string options;           // for start_with_signals
    std::vector<int> cannot_stop;  // the stop signals that then do not stop the program
};

const std::string ttou = std::to_string(SIGTTOU);
const std::string ttin = std::to_string(SIGTTIN);
const StartUp start_ups[] = {
    {"as the shell starts it", "", {}},
    {"SIGTTOU ignored", "--ignore " + ttou, {SIGTTOU}},
    {"SIGTTOU blocked", "--block " + ttou, {SIGTTOU}},
    {"SIGTTIN ignored", "--ignore " + ttin, {SIGTTIN}},
    {"SIGTTIN blocked", "--block " + ttin, {SIGTTIN}},
    {"SIGTTOU and SIGTTIN ignored", "--ignore " + ttou + " --ignore " + ttin, {SIGTTOU, SIGTTIN}},
};

// The rows of StopAndContinueTakeUpThePauseAgain.
struct Stop {
    const char* how;
    const char* key;  // typed at the terminal, or nothing: sent with kill
    int signal;
};
const Stop stops[] = {{"ctrl-z", "\x1a", SIGTSTP}, {"kill -TSTP", "", SIGTSTP}, {"kill -TTIN", "", SIGTTIN},
                      {"kill -TTOU", "", SIGTTOU}, {"kill -STOP", "", SIGSTOP}};

struct ShellJob {
    std::string shell;
    StartUp start_up;
    Stop stop;
};

void PrintTo(const ShellJob& job, std::ostream* out) {
    *out << job.shell << ", " << job.start_up.how << ", " << job.stop.how;
}

std::string job_name(const ::testing::TestParamInfo<ShellJob>& info) {
    std::string name = info.param.shell + "_" + info.param.start_up.how + "_" + info.param.stop.how;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// Every stop, under each shell and start-up, but a stop by a signal that
// the start-up keeps from stopping the program.
std::vector<ShellJob> shell_jobs() {
    std::vector<ShellJob> jobs;
    for (const char* shell : {"dash", "bash"})
        for (const StartUp& start_up : start_ups)
            for (const Stop& stop : stops)
                if (std::find(start_up.cannot_stop.begin(), start_up.cannot_stop.end(), stop.signal) ==
                    start_up.cannot_stop.end())
                    jobs.push_back({shell, start_up, stop});
    return jobs;
}

// Long enough to tell that the program waits once its prompt shows.
constexpr auto quiet = 100ms;

// What the shell reports of itself: the status of the last command and the
// terminal's settings as its commands find them (`stty -g`).
struct ShellState {
    std::string status;
    std::string settings;
};

ShellState ask_shell(TerminalRun& run) {
    const std::size_t from = run.screen.size();
    type_keys(run, "echo \"probe:$?:$(stty -g):end\"\r");
    static const std::regex reply("probe:([0-9]+):([0-9a-f:]+):end");
    std::smatch found;
    std::string since;
    const bool replied = becomes_true(
        [&] {
            wait_for_text(run, ":end", run.screen.size(), 20ms);  // reads what came meanwhile
            since = run.screen.substr(from);
            return std::regex_search(since, found, reply);
        },
        10000ms);
    EXPECT_TRUE(replied) << "the shell did not answer; screen:\n" << run.screen;
    if (!replied) return {};
    const ShellState state{found[1], found[2]};
    EXPECT_TRUE(wait_for_text(run, shell_prompt, from + static_cast<std::size_t>(found.position(0)))) << run.screen;
    return state;
}

// Stops the job, sends it on with `bg`, and checks that in the background
// it left the terminal to the shell: the settings the shell's commands find
// are the shell's, and no pause prompt is drawn over the shell's. Then
// `fg`, once the job has stopped again or waits; returns where the screen
// stood then.
std::size_t stop_and_send_to_background(TerminalRun& run, const ShellJob& job, const std::string& shell_settings) {
    const std::size_t stopped_at = run.screen.size();
    if (*job.stop.key) type_keys(run, job.stop.key);
    else kill(run.program, job.stop.signal);
    EXPECT_TRUE(becomes_true([&] { return is_stopped(run); })) << "not stopped";
    EXPECT_TRUE(wait_for_text(run, shell_prompt, stopped_at)) << "screen:\n" << run.screen;
    if (job.stop.signal == SIGSTOP && job.shell == "dash") {
        // A stop that cannot be caught leaves the pause's settings behind,
        // and dash, unlike bash, does not put its own back: the user does.
        const std::size_t typed_at = run.screen.size();
        type_keys(run, "stty " + shell_settings + "\r");
        EXPECT_TRUE(wait_for_text(run, shell_prompt, typed_at)) << "screen:\n" << run.screen;
    }
    const std::size_t background_at = run.screen.size();
    type_keys(run, "bg\r");
    EXPECT_TRUE(wait_for_text(run, shell_prompt, background_at)) << "screen:\n" << run.screen;
    if (!becomes_true([&] { return is_stopped(run); }, 1000ms)) std::this_thread::sleep_for(3 * quiet);
    EXPECT_EQ(ask_shell(run).settings, shell_settings) << "the shell's terminal changed in the background";
    EXPECT_TRUE(run.screen.find(pause_text, background_at) == std::string::npos)
        << "a pause prompt drawn in the background; screen:\n" << run.screen;
    EXPECT_NE(kill(run.program, 0), -1) << "the program ended in the background; screen:\n" << run.screen;
    const std::size_t foreground_at = run.screen.size();
    type_keys(run, "fg\r");
    return foreground_at;
}

class UnderAShell : public ::testing::TestWithParam<ShellJob> {};

TEST_P(UnderAShell, StoppedSentToTheBackgroundAndBroughtBack) {
    const ShellJob& job = GetParam();
    TerminalRun run;
    if (!start_shell_at_terminal(run, job.shell, {"START_WITH_SIGNALS=" START_WITH_SIGNALS}))
        GTEST_SKIP() << job.shell << " is not installed, or no pseudo-terminal can be opened here";
    ASSERT_TRUE(wait_for_text(run, shell_prompt)) << "screen:\n" << run.screen;
    const ShellState shell_at_start = ask_shell(run);
    if (job.start_up.options.empty()) type_keys(run, "\"$TALLIMARK\"\r");
    else type_keys(run, "\"$START_WITH_SIGNALS\" " + job.start_up.options + " \"$TALLIMARK\"\r");
    ASSERT_TRUE(wait_for_text(run, "JAMB SCORE: ")) << "screen:\n" << run.screen;
    ASSERT_TRUE(becomes_true([&] { return (run.program = foreground_job(run)) != run.pid; }));
    type_keys(run, "240 S A1 B2 B3 C4 A1\r");
    ASSERT_TRUE(wait_for_text(run, "JAMB AVERAGE IS 30\r\n" + pause_text)) << "screen:\n" << run.screen;
    ASSERT_TRUE(stays_waiting(run, quiet));

    // Stopped just after the key that ends a pause, about as the next pause
    // begins. A Ctrl-Z throws away what the terminal holds unread, as it
    // would a user's key, so that stop comes once the program has taken the
    // key, which shows in the text that follows it; a signal, 10 ms after
    // the key. (Not SIGSTOP at the moment the pause takes the terminal: no
    // program can keep the shell's settings from a stop it cannot catch or
    // block.)
    const std::size_t first_pause_ended = run.screen.size();
    type_keys(run, "\r");
    if (*job.stop.key) {
        ASSERT_TRUE(wait_for_text(run, "O' LEVEL AVERAGE IS 16\r\n", first_pause_ended)) << run.screen;
    } else {
        std::this_thread::sleep_for(10ms);
    }
    std::size_t seen = stop_and_send_to_background(run, job, shell_at_start.settings);
    if (HasFailure()) return;
    ASSERT_TRUE(wait_for_text(run, "O' LEVEL AVERAGE IS 16\r\n", first_pause_ended)) << run.screen;
    end_pause_with(run, seen, "\r", quiet);

    // Stopped at a pause that waits for its key.
    ASSERT_TRUE(wait_for_text(run, "CURRENT COMPOSITE is 46%\r\n" + pause_text, seen)) << run.screen;
    ASSERT_TRUE(stays_waiting(run, quiet));
    seen = stop_and_send_to_background(run, job, shell_at_start.settings);
    if (HasFailure()) return;
    end_pause_with(run, seen, "\r", quiet);

    // Stopped at a question; back in the foreground, the answer shows as it
    // is typed.
    ASSERT_TRUE(wait_for_text(run, "POST UTME SCORE: ", seen)) << run.screen;
    ASSERT_TRUE(stays_waiting(run, quiet));
    seen = stop_and_send_to_background(run, job, shell_at_start.settings);
    if (HasFailure()) return;
    // The shell names the job it brings back on a line of its own.
    ASSERT_TRUE(wait_for_text(run, "fg\r\n", seen)) << "screen:\n" << run.screen;
    ASSERT_TRUE(wait_for_text(run, "\r\n", run.screen.find("fg\r\n", seen) + 4)) << run.screen;
    ASSERT_TRUE(stays_waiting(run, quiet)) << "screen:\n" << run.screen;
    type_keys(run, "60\r");
    ASSERT_TRUE(wait_for_text(run, "60\r\n\r\n\r\n" + pause_text, seen)) << "screen:\n" << run.screen;
    end_pause_with(run, seen, "\r", quiet);
    ASSERT_TRUE(wait_for_text(run, "TOTAL COMPOSITE: 64\r\n\r\n", seen)) << "screen:\n" << run.screen;
    end_pause_with(run, seen, "\r", quiet);
    ASSERT_TRUE(wait_for_text(run, shell_prompt, seen)) << "screen:\n" << run.screen;

    const ShellState shell_at_end = ask_shell(run);
    EXPECT_EQ(shell_at_end.status, "0") << "screen:\n" << run.screen;
    EXPECT_EQ(shell_at_end.settings, shell_at_start.settings) << "the run did not give the terminal back";
    close(run.master);
    wait_for_end(run);
}

INSTANTIATE_TEST_SUITE_P(JobControl, UnderAShell, ::testing::ValuesIn(shell_jobs()), job_name);

// Sent to the background at a question with both SIGTTOU and SIGTTIN
// ignored, the program cannot be stopped there: it looks every so often
// whether it is back in the foreground, and sleeps between its looks.
TEST(BackgroundWait, TakesAlmostNoProcessorTime) {
    TerminalRun run;
    if (!start_shell_at_terminal(run, "bash", {"START_WITH_SIGNALS=" START_WITH_SIGNALS}))
        GTEST_SKIP() << "bash is not installed, or no pseudo-terminal can be opened here";
    ASSERT_TRUE(wait_for_text(run, shell_prompt)) << "screen:\n" << run.screen;
    type_keys(run, "\"$START_WITH_SIGNALS\" --ignore " + ttou + " --ignore " + ttin + " \"$TALLIMARK\"\r");
    ASSERT_TRUE(wait_for_text(run, "JAMB SCORE: ")) << "screen:\n" << run.screen;
    ASSERT_TRUE(becomes_true([&] { return (run.program = foreground_job(run)) != run.pid; }));
    ASSERT_TRUE(stays_waiting(run, quiet));
    std::size_t from = run.screen.size();
    type_keys(run, "\x1a");
    ASSERT_TRUE(becomes_true([&] { return is_stopped(run); }));
    ASSERT_TRUE(wait_for_text(run, shell_prompt, from)) << "screen:\n" << run.screen;
    from = run.screen.size();
    type_keys(run, "bg\r");
    ASSERT_TRUE(wait_for_text(run, shell_prompt, from)) << "screen:\n" << run.screen;
    const auto before = processor_time(run);
    std::this_thread::sleep_for(3s);
    const auto taken = processor_time(run) - before;
    EXPECT_LT(taken, 100ms) << "processor time taken in 3 s in the background";
    EXPECT_NE(kill(run.program, 0), -1) << "the program ended in the background; screen:\n" << run.screen;
    // Brought back, it takes its answers where it stood.
    from = run.screen.size();
    type_keys(run, "fg\r");
    ASSERT_TRUE(wait_for_text(run, "fg\r\n", from)) << "screen:\n" << run.screen;
    ASSERT_TRUE(wait_for_text(run, "\r\n", run.screen.find("fg\r\n", from) + 4)) << run.screen;
    ASSERT_TRUE(stays_waiting(run, quiet)) << "screen:\n" << run.screen;
    type_keys(run, "240 S A1 B2 B3 C4 A1\r");
    EXPECT_TRUE(wait_for_text(run, "JAMB AVERAGE IS 30\r\n" + pause_text, from)) << "screen:\n" << run.screen;
    close(run.master);
    wait_for_end(run);
}

// A job that no shell can bring to the foreground any more: its process
// group is orphaned, as when it was started in the background by a subshell
// that has ended, or when the rest of its job has ended and the shell has
// taken the terminal back. The terminal then fails its reads, and lets no
// stop signal stop it, whatever it was started with. The run ends as it
// does for an answer that cannot be read, at a question and at a pause;
// the subshell around the program tells how it ended.
enum class Place { question, pause };

struct OrphanedRun {
    Place place;
    StartUp start_up;
};

void PrintTo(const OrphanedRun& run, std::ostream* out) {
    *out << (run.place == Place::question ? "at a question, " : "at a pause, ") << run.start_up.how;
}

std::string orphaned_run_name(const ::testing::TestParamInfo<OrphanedRun>& info) {
    std::string name = info.param.place == Place::question ? "question_" : "pause_";
    name += info.param.start_up.how;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

std::vector<OrphanedRun> orphaned_runs() {
    std::vector<OrphanedRun> runs;
    for (Place place : {Place::question, Place::pause})
        for (const StartUp& start_up : start_ups) runs.push_back({place, start_up});
    return runs;
}

class OrphanedJob : public ::testing::TestWithParam<OrphanedRun> {};

TEST_P(OrphanedJob, EndsAsWithoutAReadableAnswer) {
    const OrphanedRun& orphaned = GetParam();
    TerminalRun run;
    if (!start_shell_at_terminal(run, "bash", {"START_WITH_SIGNALS=" START_WITH_SIGNALS}))
        GTEST_SKIP() << "bash is not installed, or no pseudo-terminal can be opened here";
    ASSERT_TRUE(wait_for_text(run, shell_prompt)) << "screen:\n" << run.screen;
    const std::string program = orphaned.start_up.options.empty()
                                    ? "\"$TALLIMARK\""
                                    : "\"$START_WITH_SIGNALS\" " + orphaned.start_up.options + " \"$TALLIMARK\"";
    const std::string run_telling_its_end = "(" + program + "; echo \"ended:$?\") </dev/tty";
    std::string expected;
    std::size_t from = run.screen.size();
    if (orphaned.place == Place::question) {
        // A subshell starts the program in the background and ends at once;
        // the program starts after it, its group already orphaned, and
        // cannot read its first answer.
        type_keys(run, "( (sleep .5; " + run_telling_its_end + ") & )\r");
        expected = "JAMB SCORE: \r\nNo readable answer. The program ends here.\r\n";
    } else {
        // The program answers in the foreground, in a job whose other
        // process is killed while the program waits at the first pause; the
        // shell takes the terminal back and hands it to a job that does not
        // read it. The key typed then ends the first pause, whose read had
        // begun in the foreground; the second pause begins orphaned.
        type_keys(run, "sh -c '" + run_telling_its_end + " & exec sleep 60'; sleep 60\r");
        ASSERT_TRUE(wait_for_text(run, "JAMB SCORE: ", from)) << "screen:\n" << run.screen;
        pid_t rest_of_job = -1;
        ASSERT_TRUE(becomes_true([&] { return (rest_of_job = foreground_job(run)) != run.pid; }));
        type_keys(run, "240 S A1 B2 B3 C4 A1\r");
        ASSERT_TRUE(wait_for_text(run, "JAMB AVERAGE IS 30\r\n" + pause_text, from)) << "screen:\n" << run.screen;
        ASSERT_TRUE(stays_waiting(run, quiet));
        kill(rest_of_job, SIGKILL);
        ASSERT_TRUE(becomes_true([&] {
            const pid_t foreground = foreground_job(run);
            return foreground != rest_of_job && foreground != run.pid && foreground > 0;
        })) << "the shell started no other job; screen:\n" << run.screen;
        from = run.screen.size();
        type_keys(run, "\r");
        expected = "O' LEVEL AVERAGE IS 16\r\n\r\nNo readable answer. The program ends here.\r\n";
    }
    const bool ended = wait_for_text(run, expected, from);
    EXPECT_TRUE(ended) << "screen:\n" << run.screen;
    if (ended) {
        EXPECT_TRUE(wait_for_text(run, "ended:1\r\n", from)) << "screen:\n" << run.screen;
    }
    close(run.master);
    wait_for_end(run);
}

INSTANTIATE_TEST_SUITE_P(JobControl, OrphanedJob, ::testing::ValuesIn(orphaned_runs()), orphaned_run_name);

}  // namespace

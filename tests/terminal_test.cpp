// The program at a real (pseudo-)terminal: prompts on the screen before each
// wait, the key press at each pause, and the terminal given back as it was.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "process.hpp"

namespace {

const std::string pause_text = "Press any key to continue . . . ";

const char* const no_terminal = "no pseudo-terminal can be opened here; terminal tests skipped";

bool same_settings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::string(a.c_cc, a.c_cc + NCCS) == std::string(b.c_cc, b.c_cc + NCCS);
}

// Types an answer once the prompt is on the screen and the program waits.
void answer_at(TerminalRun& run, const std::string& prompt, const std::string& keys) {
    ASSERT_TRUE(wait_for_text(run, prompt, 0)) << "screen:\n" << run.screen;
    ASSERT_TRUE(stays_waiting(run)) << "did not wait at \"" << prompt << "\"";
    type_keys(run, keys);
}

// Waits for the next pause, checks that it waits, and ends it with `key`;
// the key must not be echoed: the pause's line ends right after its text.
void end_pause_with(TerminalRun& run, std::size_t& seen, const std::string& key) {
    ASSERT_TRUE(wait_for_text(run, pause_text, seen)) << "screen:\n" << run.screen;
    const std::size_t at = run.screen.find(pause_text, seen);
    ASSERT_TRUE(stays_waiting(run)) << "did not wait at a pause";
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
    char output_file[] = "/tmp/composite-output-XXXXXX";
    const int made = mkstemp(output_file);
    ASSERT_GE(made, 0);
    close(made);
    TerminalRun run;
    if (!start_at_terminal(run, output_file)) GTEST_SKIP() << no_terminal;
    type_keys(run, "240\rS\rA1\rB2\rB3\rC4\rA1\r61\r60\r");
    std::size_t seen = 0;
    for (int pause = 1; pause <= 5; ++pause) end_pause_with(run, seen, "\r");
    const int status = wait_for_end(run);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::ifstream written(output_file, std::ios::binary), expected(TRANSCRIPTS "/worked_example.out", std::ios::binary);
    std::stringstream written_text, expected_text;
    written_text << written.rdbuf();
    expected_text << expected.rdbuf();
    EXPECT_EQ(written_text.str(), expected_text.str());
    std::remove(output_file);
}

}  // namespace

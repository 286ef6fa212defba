// Input that no user would type: huge answers, endless rejections, input cut
// anywhere, random bytes, and a reader that stops listening.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "answers.hpp"
#include "text_answers.hpp"
#include "texts.hpp"
#include "process.hpp"

namespace {

using std::string;

const string banner =
    "\t\t***KELVORAN\n"
    "\t\tTallimark v1.0.0\n"
    "\t\tBrought to you  by www.kelvoran.example\n\n";
const string jamb_prompt = "\nJAMB SCORE: ";
const string stream_prompts = "\n\nO' LEVEL: \nEnter S for Science, C for Commercial: ";
const string science_prompts = "MATHEMATICS: ENGLISH LANGUAGE: PHYSICS: CHEMISTRY: BIOLOGY: ";
const string ended = "\nNo readable answer. The program ends here.\n";

// The numbers come in as finished text. For the answers 250, five A1 and 60 they are 31.25 (250 /
// 8), 20, 51.25 (the sum of both) and 69.25 (51.25 + 60 × 0.3). The post-UTME prompt stands in the
// middle with nothing after it because input from a pipe is not echoed.
string report(const string& jamb, const string& olevel, const string& current, const string& total) {
    return "\n\nJAMB AVERAGE IS " + jamb + "\n\n\nO' LEVEL AVERAGE IS " + olevel +
           "\n\n\nCURRENT COMPOSITE is " + current + "%\n\n\nPOST UTME SCORE: \n\n\n\nTOTAL COMPOSITE: " +
           total + "\n\n";
}

// The program must end by its own exit status, not by a signal, and leave standard error empty, so
// a sanitizer's report there fails the run too.
void expect_clean_end(const Finished& run, int status) {
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, status);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.errors, "");
}

// Sizes of the huge inputs: a tenth under the sanitizers, which are slower.
constexpr std::size_t size_divisor = under_sanitizers ? 10 : 1;
constexpr std::size_t mebibyte = std::size_t{1} << 20;

// Repeats `unit` to make `megabytes` MiB (divided under the sanitizers).
InputPart megabytes_of(const string& unit, std::size_t megabytes) {
    string block;
    while (block.size() < mebibyte) block += unit;
    // The block has to end on a whole unit, or its repeats would not join up. With a 6-byte unit,
    // 1048576 % 6 is 4 and the block is 1048572 bytes long; a 1-byte unit gives exactly 1 MiB.
    block.resize(mebibyte - mebibyte % unit.size());
    // Counted in KiB until the last division. 100 under the sanitizers: 102400 / 10 = 10240,
    // unchanged by a block of 1 MiB, then / 1024 = 10 repeats. The product reaches 2^40 for a
    // gigabyte, so size_t must be 64 bits wide.
    return {block, megabytes * 1024 / size_divisor * mebibyte / block.size() / 1024};
}

// Memory does not grow with the input: no run takes more than a small
// fixed amount beyond a normal run. The normal run gets its answers late,
// so that it is seen settled and waiting, not only as it starts. The
// sanitizers' leak check at exit is left out of these runs: it takes more
// than the program for a moment, seen or missed between two looks. Their
// own memory is still larger and less even, so they get more room; their
// inputs are still 100 MiB, far beyond it.
long memory_bound_kib() {
    // A static local: the normal run is made once, at the first call, and later calls reuse its
    // bound.
    static const long bound = [] {
        PipeSetup late;
        late.input_delay = std::chrono::milliseconds(500);
        check_leaks_at_exit(false);
        const Finished normal = run_with_setup("240 S A1 B2 B3 C4 A1 60\n", late);
        check_leaks_at_exit(true);
        // A peak of 0 means that no sample caught the program itself, which would leave the bound
        // without a basis.
        EXPECT_GT(normal.peak_memory_kib, 0);
        const long room = under_sanitizers ? 4096 : 1024;
        // In KiB. A normal peak of 1500 gives 2524 without sanitizers; a peak of 900 would give
        // 1924 and is raised to 2048.
        return std::max(2048L, normal.peak_memory_kib + room);
    }();
    return bound;
}

void expect_bounded_run(const std::vector<InputPart>& input, const string& output, int status = 0) {
    // Fetched before the leak check is switched off: the first call makes its own run and switches
    // the check on again when done.
    const long bound = memory_bound_kib();
    check_leaks_at_exit(false);
    const Finished run = run_with_parts(input);
    check_leaks_at_exit(true);
    expect_clean_end(run, status);
    // Compared inside EXPECT_TRUE so that a failure prints the first 2000 characters; EXPECT_EQ
    // would print both texts, which can be hundreds of megabytes.
    EXPECT_TRUE(run.output == output) << run.output.substr(0, 2000);
    EXPECT_LE(run.peak_memory_kib, bound);
}

// The output up to the last science grade when no answer is rejected. It holds for any accepted
// JAMB score, so rows that answer 240 or 400 use it too.
const string accepted_250 = banner + jamb_prompt + stream_prompts + science_prompts;

struct HugeRow {
    const char* case_name;
    std::vector<InputPart> input;
    string output;
    int status;
};

void expect_bounded_runs(const std::vector<HugeRow>& rows) {
    for (const auto& row : rows) {
        SCOPED_TRACE(row.case_name);
        expect_bounded_run(row.input, row.output, row.status);
    }
}

// Each row makes one answer about a gigabyte long (102 MiB under the sanitizers). Leading zeros do
// not change a number. A word of x's counts 0 as a grade, so four A1 at 4 each leave 16. At the
// stream question only the S is taken, and the rest of the word becomes the first grade.
TEST(HugeAnswers, GigabyteAtEachQuestion) {
    expect_bounded_runs({
        {"JAMB score: zeros, then 250", {megabytes_of("0", 1024), {"250\nS A1 A1 A1 A1 A1 60\n"}},
         accepted_250 + report("31.25", "20", "51.25", "69.25"), 0},
        {"grade", {{"240\nS\n"}, megabytes_of("x", 1024), {" A1 A1 A1 A1\n60\n"}},
         accepted_250 + report("30", "16", "46", "64"), 0},
        {"a word at the stream question, going on into the first grade",
         {{"240\nScience"}, megabytes_of("cience", 1024), {" A1 A1 A1 A1\n60\n"}},
         accepted_250 + report("30", "16", "46", "64"), 0},
        {"post-UTME score: zeros, then 60", {{"240 S A1 B2 B3 C4 A1\n"}, megabytes_of("0", 1024), {"60\n"}},
         accepted_250 + report("30", "16", "46", "64"), 0},
    });
}

// The ten are two JAMB scores (500 is rejected, 250 accepted), seven commercial grades and the
// post-UTME score.
TEST(HugeAnswers, TenAnswersOf100Megabytes) {
    const string commercial = "Enter 0 for subjects you don't want to add\nMATHEMATICS: ENGLISH LANGUAGE: "
                              "ECONOMICS: FINANCIAL ACCOUNTING: COMMERCE: GOVERNMENT: GEOGRAPHY: ";
    std::vector<InputPart> input = {megabytes_of("0", 100), {"500 "}, megabytes_of("0", 100), {"250 C "}};
    for (int grade = 0; grade < 7; ++grade) {
        // A1 with plus signs joined to it is one long word and not the grade A1. All seven count
        // 0, so the composite stays at 31.25 and the total is 31.25 + 18 = 49.25.
        input.push_back({"A1"});
        input.push_back(megabytes_of("+", 100));
        input.push_back({" "});
    }
    input.push_back(megabytes_of("0", 100));
    input.push_back({"60\n"});
    expect_bounded_run(input, banner + jamb_prompt + "\nInvalid JAMB score. Try Again!" + jamb_prompt +
                                  stream_prompts + commercial + report("31.25", "0", "31.25", "49.25"));
}

// All six white-space characters stand between two answers, and the program must skip them without
// taking any as the stream letter.
TEST(HugeAnswers, GigabyteOfWhiteSpace) {
    expect_bounded_run({{"240"}, megabytes_of(" \t\n\r\v\f", 1024), {"S A1 B2 B3 C4 A1 60\n"}},
                       accepted_250 + report("30", "16", "46", "64"));
}

TEST(HugeAnswers, NumbersOfAnyLengthRoundExactly) {
    const string rest = "\nS A1 A1 A1 A1 A1 60\n";
    // The exponent in the first row equals the number of zeros written: 104857600, or 10485760
    // under the sanitizers, where megabytes_of makes 10 blocks. A number too large for a double
    // ends the run with status 1, unlike 500, which is asked for again. Floats near 400 lie about
    // 0.00003 apart, so the last two rows both become 400 and pass as the highest score.
    expect_bounded_runs({
        {"250, then 100 MiB of zeros, scaled back by the exponent",
         {{"250"}, megabytes_of("0", 100), {"e-" + std::to_string(100 * mebibyte / size_divisor) + rest}},
         accepted_250 + report("31.25", "20", "51.25", "69.25"), 0},
        {"0.000...1: a zero in single precision", {{"0."}, megabytes_of("0", 100), {"1" + rest}},
         accepted_250 + report("0", "20", "20", "38"), 0},
        {"1000...: beyond double precision", {{"1"}, megabytes_of("0", 100), {rest}}, banner + jamb_prompt + ended, 1},
        {"399.999...: rounds to 400", {{"399."}, megabytes_of("9", 100), {rest}},
         accepted_250 + report("50", "20", "70", "88"), 0},
        {"400.000...01: above 400 by less than single precision tells", {{"400."}, megabytes_of("0", 100), {"1" + rest}},
         accepted_250 + report("50", "20", "70", "88"), 0},
    });
}

TEST(HugeAnswers, TenMillionRejectedAnswers) {
    const std::size_t count = 10000000 / size_divisor;
    string expected = banner + jamb_prompt;
    // One rejection is 31 bytes of message and 13 of prompt, 44 in all, so ten million make 440
    // MB. That text is held by the test, not by the program whose memory is measured.
    expected.reserve(expected.size() + count * 44 + 1000);
    const string rejection = "\nInvalid JAMB score. Try Again!" + jamb_prompt;
    for (std::size_t i = 0; i < count; ++i) expected += rejection;
    string block;
    for (int i = 0; i < 250000; ++i) block += "500 ";
    // The block holds 250000 answers and is repeated 40 times, or 4 under the sanitizers. The
    // count has to stay a multiple of 250000, or the division would drop answers that the expected
    // text contains.
    expect_bounded_run({{block, count / 250000}, {"250 S A1 A1 A1 A1 A1 60\n"}},
                       expected + stream_prompts + science_prompts + report("31.25", "20", "51.25", "69.25"));
}

TEST(HostileInput, LongNumbersRoundAsStrtodDoes) {
    // A fixed seed gives the same digits in every run, so a failure can be repeated.
    std::mt19937 random(11);
    for (const char* start : {"0.", "3.", "399.", "0.0000000000000000000000000000000000000000001"}) {
        string text = start;
        for (int i = 0; i < (1 << 20); ++i) text += static_cast<char>('0' + random() % 10);
        SCOPED_TRACE(start);
        const string answer = text + "e-3 left";
        Input in = text_input(answer);
        float value = 0;
        ASSERT_TRUE(read_decimal(in, value));
        // The expected value is rounded to double and then to float. A reader that rounded
        // straight to float could differ where the double falls halfway between two floats.
        EXPECT_EQ(value, static_cast<float>(std::strtod((text + "e-3").c_str(), nullptr)));
        // The number ends at the space, which must stay in the input for the next question.
        EXPECT_EQ(unread(in), " left");
    }
}

TEST(HostileInput, MillionRejectedAnswers) {
    const int count = 1000000;
    string jamb_answers, expected_jamb;
    for (int i = 0; i < count; ++i) {
        jamb_answers += "500 ";
        expected_jamb += "\nInvalid JAMB score. Try Again!" + jamb_prompt;
    }
    Finished run = run_with_input(jamb_answers + "250 S A1 A1 A1 A1 A1 60\n");
    expect_clean_end(run, 0);
    EXPECT_TRUE(run.output == banner + jamb_prompt + expected_jamb + stream_prompts + science_prompts +
                                  report("31.25", "20", "51.25", "69.25"));

    string expected_streams;
    for (int i = 0; i < count; ++i) expected_streams += stream_prompts + "\nInvalid input. Try Again!\n";
    // The x's have no spaces between them: the stream question takes one character at a time, so
    // each x is a separate rejected answer with its own prompts.
    run = run_with_input("250\n" + string(count, 'x') + "S A1 A1 A1 A1 A1 60\n");
    expect_clean_end(run, 0);
    EXPECT_TRUE(run.output == banner + jamb_prompt + expected_streams + stream_prompts + science_prompts +
                                  report("31.25", "20", "51.25", "69.25"));
}

TEST(HostileInput, InputCutAtEveryByte) {
    const string answers = "240\nS\nA1\nB2\nB3\nC4\nA1\n61\n60\n";
    for (std::size_t cut = 0; cut <= answers.size(); ++cut) {
        SCOPED_TRACE("first " + std::to_string(cut) + " bytes");
        const Finished run = run_with_input(answers.substr(0, cut), std::chrono::seconds(20));
        EXPECT_FALSE(run.timed_out);
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(run.output.rfind(banner + jamb_prompt, 0), 0u);
        if (run.status == 1) {
            // The first place where the closing message is found must be the very end, so it is
            // printed once and nothing follows it.
            EXPECT_EQ(run.output.find(ended), run.output.size() - ended.size());
        } else {
            EXPECT_EQ(run.status, 0);
            EXPECT_NE(run.output.find("\n\nTOTAL COMPOSITE: "), string::npos);
        }
    }
    // Only the whole answers, and those cut inside the last score, complete.
    EXPECT_EQ(run_with_input(answers.substr(0, answers.size() - 1)).status, 0);
    // Without its last three bytes the input ends at 61, which is odd and rejected, and no other
    // answer follows.
    EXPECT_EQ(run_with_input(answers.substr(0, answers.size() - 3)).status, 1);
}

TEST(HostileInput, RandomByteStreams) {
    std::mt19937 random(5);
    const string pieces[] = {" ", "\n", "\t", "\r", "240", "61", "60", "-", "+", ".", "e", "5", "0",
                             "S", "s", "C", "c", "x", "A1", "B2", "c6", "1e40", "9999999999"};
    for (int i = 0; i < static_cast<int>(3000 / size_divisor); ++i) {
        string input;
        const int parts = static_cast<int>(random() % 40);
        for (int p = 0; p < parts; ++p) {
            // About a quarter of the parts are single bytes of any value, NUL included. The others
            // are fragments of real answers, which get a stream past the first question more
            // often.
            if (random() % 4 == 0) input += static_cast<char>(random() % 256);
            else input += pieces[random() % std::size(pieces)];
        }
        const Finished run = run_with_input(input, std::chrono::seconds(20));
        ASSERT_FALSE(run.timed_out) << "stream " << i;
        ASSERT_TRUE(run.status == 0 || run.status == 1) << "stream " << i << " status " << run.status;
        ASSERT_EQ(run.output.rfind(banner + jamb_prompt, 0), 0u) << "stream " << i;
        ASSERT_EQ(run.errors, "") << "stream " << i;
    }
}

TEST(HostileInput, ReaderThatStopsListening) {
    // Output that can no longer be written ends the run at once, with its own
    // status, however many answers are still to come.
    string answers;
    for (int i = 0; i < 1000000; ++i) answers += "500 ";
    // The reader closes after 100 bytes. The million answers would bring about 44 MB of output,
    // far more than a pipe holds, so the program is bound to meet the failing write.
    const Finished run = run_with_input(answers, std::chrono::seconds(20), 100);
    expect_clean_end(run, 2);
    EXPECT_EQ(run.output, (banner + jamb_prompt + "\nInvalid JAMB score. Try Again!" + jamb_prompt).substr(0, 100));
}

TEST(HostileInput, NulAndHighBytesAreOrdinaryCharacters) {
    const char with_nul_and_high[] = "250 \0\xffs A1\0 \x80 A1 A1 A1 60\n";
    // The length is passed because a string made from the pointer alone would stop at the first
    // NUL; the minus one drops the terminator.
    const Finished run = run_with_input(string(with_nul_and_high, sizeof with_nul_and_high - 1));
    expect_clean_end(run, 0);
    // NUL and 0xff are each rejected as a stream, then s is accepted. The grades are A1 with a NUL
    // joined to it (0), 0x80 (0) and three A1, 12 in all: 31.25 + 12 = 43.25, and 18 more is
    // 61.25.
    EXPECT_EQ(run.output, banner + jamb_prompt + stream_prompts + "\nInvalid input. Try Again!\n" +
                              stream_prompts + "\nInvalid input. Try Again!\n" + stream_prompts +
                              science_prompts + report("31.25", "12", "43.25", "61.25"));
}

}  // namespace

namespace {

TEST(HostileSetting, NonBlockingInputIsWaitedFor) {
    PipeSetup setup;
    setup.non_blocking_input = true;
    // The delay makes the program's first read find nothing (EAGAIN), which it must not take for
    // the end of the input.
    setup.input_delay = std::chrono::milliseconds(300);
    const Finished run = run_with_setup("240 S A1 B2 B3 C4 A1 60\n", setup);
    expect_clean_end(run, 0);
    EXPECT_EQ(run.output, banner + jamb_prompt + stream_prompts + science_prompts + report("30", "16", "46", "64"));
}

TEST(HostileSetting, NonBlockingOutputIsWaitedFor) {
    // Standard output left non-blocking, into a pipe that its reader leaves
    // full for a moment: a write refused for want of room (EAGAIN) waits.
    // The output is more than twice the pipe's 1 MiB.
    PipeSetup setup;
    setup.non_blocking_output = true;
    setup.output_read_once_full = true;
    // Each rejected 401 brings 44 bytes, so 60000 of them make 2.64 MB.
    const int count = 60000;
    string answers, expected = banner;
    for (int i = 0; i < count; ++i) {
        answers += "401 ";
        expected += jamb_prompt + "\nInvalid JAMB score. Try Again!";
    }
    const Finished run = run_with_setup(answers + "240 S A1 B2 B3 C4 A1 60\n", setup);
    expect_clean_end(run, 0);
    EXPECT_TRUE(run.output == expected + jamb_prompt + stream_prompts + science_prompts + report("30", "16", "46", "64"))
        << run.output.size() << " bytes of output";
}

TEST(HostileSetting, OutputThatCannotBeWrittenEndsTheRun) {
    // An array and not a pointer to a literal, because mkstemp writes the name it chose over the
    // X's.
    char file[] = "/tmp/tallimark-output-XXXXXX";
    const int made = mkstemp(file);
    ASSERT_GE(made, 0);
    close(made);
    const struct {
        const char* output;
        bool closed;
        bool no_file_size;
    } rows[] = {{"/dev/full", false, false}, {"closed", true, false}, {file, false, true}};
    // Three ways for a write to fail: a full device, a closed descriptor and a file that may not
    // grow. The word "closed" is just a label for the trace and is not opened. The status must be
    // 2 each time, so the signal for exceeding the file-size limit must not end the program
    // either.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.no_file_size ? "a file, with a file-size limit of 0" : row.output);
        PipeSetup setup;
        if (row.closed) setup.output_closed = true;
        else setup.output_file = row.output;
        setup.no_file_size = row.no_file_size;
        const Finished run = run_with_setup("240 S A1 B2 B3 C4 A1 60\n", setup);
        expect_clean_end(run, 2);
    }
    std::remove(file);
}

}  // namespace

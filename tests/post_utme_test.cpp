// Whole runs that differ only in the post-UTME answers: each row's expected
// output after the current composite is written out in full.
#include <gtest/gtest.h>

#include <string>

#include "process.hpp"

namespace {

// 240 and the science grades A1 B2 B3 C4 A1 give a current composite of 46.
const std::string answers_before = "240\nS\nA1 B2 B3 C4 A1\n";
const std::string output_before =
    "\t\t***KELVORAN\n"
    "\t\tTallimark v1.0.0\n"
    "\t\tBrought to you  by www.kelvoran.example\n\n"
    "\nJAMB SCORE: "
    "\n\nO' LEVEL: "
    "\nEnter S for Science, C for Commercial: "
    "MATHEMATICS: ENGLISH LANGUAGE: PHYSICS: CHEMISTRY: BIOLOGY: "
    "\n\nJAMB AVERAGE IS 30\n"
    "\n\nO' LEVEL AVERAGE IS 16\n"
    "\n\nCURRENT COMPOSITE is 46%\n";

const std::string prompt = "\n\nPOST UTME SCORE: ";
const std::string rejected = "\nInvalid POST UTME SCORE. Try Again!";
const std::string ended = "\nNo readable answer. The program ends here.\n";
std::string total(const std::string& value) {
    return "\n\n\n\nTOTAL COMPOSITE: " + value + "\n\n";
}

TEST(PostUtmeScore, EvenWholeNumbersOnly) {
    const struct {
        std::string answers;
        std::string output_after;
        int status;
    } rows[] = {
        {"60\n", prompt + total("64"), 0},
        {"61\n60\n", prompt + rejected + prompt + total("64"), 0},
        {"61 60\n", prompt + rejected + prompt + total("64"), 0},
        {"0\n", prompt + total("46"), 0},
        {"-4\n", prompt + total("44.8"), 0},
        // -156 × 0.3 is -46.8, stored as -46.79999924; 46 less that is
        // -0.79999924. With 0.3 as a float the part would be -46.80000305
        // (total -0.800003); the sum taken before the part is stored, -0.8.
        {"-156\n", prompt + total("-0.799999"), 0},
        // -45.6 is stored as -45.59999847: the total is 0.40000153.
        {"-152\n", prompt + total("0.400002"), 0},
        {"+60\n", prompt + total("64"), 0},
        {"060\n", prompt + total("64"), 0},
        {"100\n", prompt + total("76"), 0},
        {"1000\n", prompt + total("346"), 0},
        {"46.5\n", prompt + total("59.8"), 0},
        {"0x3C\n", prompt + total("46"), 0},
        {"2,000\n", prompt + total("46.6"), 0},
        {"60 70\n", prompt + total("64"), 0},
        {"\n \t\n60\n", prompt + total("64"), 0},
        {"-2147483648\n", prompt + total("-6.44245e+08"), 0},
        {"4000000\n", prompt + total("1.20005e+06"), 0},
        // 300000014 × 0.3 is 90000004.2, stored as 90000008 (floats lie 8
        // apart there); the total 90000054 is stored as 90000056. Made single
        // precision first, the score would be 300000000 (floats 32 apart),
        // its part 90000000 and the total 90000048, written 9e+07.
        {"300000014\n", prompt + total("9.00001e+07"), 0},
        {"-3\n", prompt + rejected + prompt + ended, 1},
        {"45.5\n", prompt + rejected + prompt + ended, 1},
        {"2147483647\n", prompt + rejected + prompt + ended, 1},
        {"2147483648\n", prompt + ended, 1},
        {"61", prompt + rejected + prompt + ended, 1},
        {"", prompt + ended, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("answers \"" + row.answers + "\"");
        const Finished run = run_with_input(answers_before + row.answers);
        EXPECT_EQ(run.output, output_before + row.output_after);
        EXPECT_EQ(run.status, row.status);
        EXPECT_EQ(run.errors, "");
    }
}

}  // namespace

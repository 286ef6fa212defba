// Tables for the answer readers: what each read stores, whether its answer
// is readable, and what it leaves for the next read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "answers.hpp"
#include "text_answers.hpp"

namespace {

using std::string;

std::uint32_t bits_of(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

const float infinity = std::numeric_limits<float>::infinity();

struct DecimalRow {
    string text;
    bool readable;
    float value;  // compared bit for bit, so the sign of a zero counts
    string left;
};

TEST(DecimalRead, TakesOnlyWhatFitsAndLeavesTheRest) {
    const DecimalRow rows[] = {
        {"250", true, 250, ""},
        {" \t\n\v\f\r 7\n", true, 7, "\n"},
        {"250.5 S", true, 250.5f, " S"},
        {".5", true, 0.5f, ""},
        {"-.5", true, -0.5f, ""},
        {"400.", true, 400, ""},
        {"+400", true, 400, ""},
        {"0400", true, 400, ""},
        {"4e2", true, 400, ""},
        {"5E-1", true, 0.5f, ""},
        {"1.e3", true, 1000, ""},
        {"5e", true, 5, ""},
        {"5e+", true, 5, ""},
        {"5e-x", true, 5, "x"},
        {"1e 5", true, 1, " 5"},
        {"1e5.5", true, 100000, ".5"},
        {"1e+5e3", true, 100000, "e3"},
        {"1.2.3", true, 1.2f, ".3"},
        {"250abc", true, 250, "abc"},
        {"1,5", true, 1, ",5"},
        {"0x1A", true, 0, "x1A"},
        {"-0", true, -0.0f, ""},
        {"-1e-50", true, -0.0f, ""},
        {"1e-400", true, 0.0f, ""},
        {"-1e-400", true, -0.0f, ""},
        {"400.00001", true, 400, ""},
        {"400.00002", true, std::nextafter(400.0f, 500.0f), ""},
        // Rounded to double first, this lands on the halfway point between
        // two floats and goes to the even one, 400.
        {"400.00001525878909", true, 400, ""},
        // Just above halfway between the floats 950000 and 950000.0625, and
        // 30000000 and 30000002: the upper ones. Their 16 and 17 digits are
        // past 2^53, so a double holds them only rounded (to 9500000312500000
        // and 30000001000000000), and that divided by 10^10 or 10^9 is the
        // halfway point itself, which goes to the even, lower float.
        {"950000.0312500001", true, 950000.0625f, ""},
        {"30000001.000000002", true, 30000002, ""},
        // At the last power of ten that a double holds exactly, and at the
        // first that it does not: 10^23 as a double is 99999999999999991611392,
        // and these digits times or divided by it fall on the halfway point
        // between two floats, which goes to the even one; the exact values lie
        // just above it (6734215154206e23) or below it (3603286245768e-23).
        {"6734215154206e22", true, 6.734215055170796e+34f, ""},
        {"3603286245768e-22", true, 3.60328628046247e-10f, ""},
        {"6734215154206e23", true, 6.734215550346812e+35f, ""},
        {"3603286245768e-23", true, 3.603286072295653e-11f, ""},
        {"1e40", true, infinity, ""},
        {"-1e40", true, -infinity, ""},
        {"1e400", false, 0, ""},
        {"-1e400 5", false, 0, " 5"},
        {"0.000000000000000000001e400", false, 0, ""},
        {"abc", false, 0, "abc"},
        {"inf", false, 0, "inf"},
        {"nan", false, 0, "nan"},
        {"e5", false, 0, "e5"},
        {".e5", false, 0, "e5"},
        {"-", false, 0, ""},
        {".", false, 0, ""},
        {"-.x", false, 0, "x"},
        {"- 5", false, 0, " 5"},
        {"+-5", false, 0, "-5"},
        {"", false, 0, ""},
        {" \n\t ", false, 0, ""},
    };
    for (const auto& row : rows) for (const std::size_t piece : {input_chunk_size, std::size_t{1}}) {
        SCOPED_TRACE("answer \"" + row.text + "\", received " + std::to_string(piece) + " bytes at a time");
        Input in = text_input(row.text, piece);
        float value = 12345;
        EXPECT_EQ(read_decimal(in, value), row.readable);
        if (row.readable) EXPECT_EQ(bits_of(value), bits_of(row.value)) << value;
        else EXPECT_EQ(value, 12345) << "an unreadable answer stores nothing";
        EXPECT_EQ(unread(in), row.left);
    }
}

// Random texts for the comparisons with strtod.
struct RandomText {
    std::mt19937 random;
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    string digits(int count) {
        string text;
        for (int i = 0; i < count; ++i) text += static_cast<char>('0' + pick(0, 9));
        return text;
    }
};

// The decimal read of `text`, received `piece` bytes at a time, stores
// strtod's value narrowed to float, and takes the whole text; a text beyond
// double precision is unreadable.
::testing::AssertionResult reads_as_strtod(const string& text, std::size_t piece = input_chunk_size) {
    const double expected = std::strtod(text.c_str(), nullptr);
    const string answer = text + "#";
    Input in = text_input(answer, piece);
    float value = 0;
    const bool readable = read_decimal(in, value);
    if (unread(in) != "#") return ::testing::AssertionFailure() << "left \"" << unread(in) << "\"";
    if (std::isinf(expected)) {
        if (readable) return ::testing::AssertionFailure() << "readable, as " << value;
    } else if (!readable || bits_of(value) != bits_of(static_cast<float>(expected))) {
        return ::testing::AssertionFailure() << (readable ? "read as " : "unreadable, not ") << value
                                             << " rather than " << static_cast<float>(expected);
    }
    return ::testing::AssertionSuccess();
}

TEST(DecimalRead, AgreesWithStrtodNarrowedToFloat) {
    RandomText r{std::mt19937(20261216)};
    const auto pick = [&](int low, int high) { return r.pick(low, high); };
    const auto digits = [&](int count) { return r.digits(count); };
    for (int i = 0; i < 200000; ++i) {
        string text;
        if (pick(0, 2) == 0) text += pick(0, 1) ? '+' : '-';
        string mantissa = digits(pick(0, 25));
        if (pick(0, 1)) mantissa.insert(static_cast<std::size_t>(pick(0, static_cast<int>(mantissa.size()))), ".");
        if (mantissa.find_first_of("0123456789") == string::npos) mantissa += digits(1);
        text += mantissa;
        if (pick(0, 1)) {
            text += pick(0, 1) ? 'e' : 'E';
            const int sign = pick(0, 2);
            if (sign) text += sign == 1 ? '+' : '-';
            text += digits(pick(0, 3));
        }
        ASSERT_TRUE(reads_as_strtod(text)) << "answer \"" << text << "\"";
    }
}

TEST(DecimalRead, ExtremeLengthsAndExponents) {
    // 1 + 2^-24 + 2^-53: halfway between two doubles, and its nearest double
    // is halfway between two floats. Any non-zero digit after it, however
    // far away, moves both roundings up.
    const string double_halfway = "1.00000005960464488641292746251565404236316680908203125";
    const string nines(30, '9');
    // 2^1024 - 2^970 and 2^-150, written out in full.
    const string double_max_halfway =
        "17976931348623158079372897140530341507993413271003782693617377898044496829276475094664901797758720709633"
        "02864166928879109465555478519404026306574886715058206819089020007083836762738548458177115317644757302700"
        "69855571366959622842914819860834936475292719074168444365510704342711559699508093042880177904174497792";
    const string float_least_halfway =
        "7.00649232162408535461864791644958065640130970938257885878534141944895541342930300743319094181060791015625e-46";
    const DecimalRow rows[] = {
        {double_halfway, true, 1, ""},
        {double_halfway + string(2000, '0') + "1", true, std::nextafter(1.0f, 2.0f), ""},
        {double_halfway + string(2000, '0') + "e0", true, 1, ""},
        {"1e" + nines, false, 0, ""},
        // 2^64 + 2: an exponent counted in 64 bits that wrapped around
        // would be 2 (or -2), and the answer 100 (or 0.01).
        {"1e18446744073709551618", false, 0, ""},
        {"1e-18446744073709551618", true, 0, ""},
        {"1e-" + nines, true, 0, ""},
        {"-1e-" + nines, true, -0.0f, ""},
        {"0e" + nines, true, 0, ""},
        {"0." + string(5000, '0') + "1e5001", true, 1, ""},
        {"1" + string(5000, '0') + "e-5000", true, 1, ""},
        {string(5000, '0') + "." + string(5000, '0') + "25e5003", true, 250, ""},
        {"1" + string(400, '0') + "e-" + nines, true, 0, ""},
        {"0." + string(400, '0') + "1e" + nines, false, 0, ""},
        {"3.4028235e38", true, std::numeric_limits<float>::max(), ""},
        {"3.4028235677973366e38", true, infinity, ""},  // ties to even, upwards
        {"1.7976931348623158e308", true, infinity, ""},
        {"1.7976931348623159e308", false, 0, ""},
        {"4.9406564584124654e-324", true, 0, ""},
        // The greatest double, and halfway between it and 2^1024: a tie,
        // which goes to the even neighbour, beyond the range.
        {"1.7976931348623157e308", true, infinity, ""},
        {double_max_halfway, false, 0, ""},
        {double_max_halfway.substr(0, 308) + "e1", true, infinity, ""},
        {double_max_halfway + "0000000000000000000001", false, 0, ""},
        // Around 2^-1075, half the least double: zero or the least double,
        // both a zero in single precision.
        {"2.4703282292062327e-324", true, 0, ""},
        {"2.4703282292062328e-324", true, 0, ""},
        {"-2.4703282292062328e-324", true, -0.0f, ""},
        {"1e-323", true, 0, ""},
        // 2^-150, half the least float: a tie that goes to zero; a digit
        // beyond it too small to move the double leaves it a tie, a larger
        // one does not.
        {float_least_halfway, true, 0, ""},
        {float_least_halfway + "1", true, 0, ""},
        {"7.0064923216240862e-46", true, std::numeric_limits<float>::denorm_min(), ""},
        // 1 + 2^-24, halfway between two floats, as a double whatever
        // follows it within half a double's step.
        {"1.00000005960464477539062500001", true, 1, ""},
        {"1.00000005960464477539062499999", true, 1, ""},
        {"1.0000000596046448", true, 1, ""},
        {"1.0000000596046449", true, std::nextafter(1.0f, 2.0f), ""},
        // Long digit strings: all 800 kept digits, and beyond them.
        {string(800, '9') + "e-800", true, 1, ""},
        {"0." + string(799, '3') + "4", true, 1.0f / 3, ""},
        {"1." + string(799, '0') + "5" + string(3000, '0') + "1", true, 1, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("answer \"" + row.text.substr(0, 60) + "\" of " + std::to_string(row.text.size()) + " bytes");
        const string answer = row.text + " left";
        Input in = text_input(answer);
        float value = 12345;
        EXPECT_EQ(read_decimal(in, value), row.readable);
        if (row.readable) {
            EXPECT_EQ(bits_of(value), bits_of(row.value)) << value;
        }
        EXPECT_EQ(unread(in), " left");
    }
}

TEST(DecimalRead, LongTextsAgreeWithStrtod) {
    RandomText r{std::mt19937(42)};
    const auto pick = [&](int low, int high) { return r.pick(low, high); };
    const auto digits = [&](int count) { return r.digits(count); };
    for (int i = 0; i < 3000; ++i) {
        string text = pick(0, 1) ? "-" : "";
        text += string(static_cast<std::size_t>(pick(0, 3) ? 0 : pick(1, 2000)), '0');
        text += digits(pick(0, 3) == 0 ? pick(1, 3000) : pick(1, 20));
        text += ".";
        if (pick(0, 1)) text += string(static_cast<std::size_t>(pick(0, 1000)), '0');
        text += digits(pick(1, pick(0, 1) ? 1500 : 20));
        // A run of zeros ending in a one, or nothing, far behind the digits
        // that fix the nearest double.
        if (pick(0, 2) == 0) text += string(static_cast<std::size_t>(pick(0, 1500)), '0') + "1";
        text += "e" + std::to_string(pick(-360, 330) - static_cast<int>(text.find('.')));
        ASSERT_TRUE(reads_as_strtod(text, static_cast<std::size_t>(pick(1, 5000))))
            << "answer \"" << text.substr(0, 60) << "...\" of " << text.size() << " bytes";
    }
}

struct WholeRow {
    string text;
    bool readable;
    std::int32_t value;
    string left;
};

TEST(WholeNumberRead, TakesSignAndDigitsOnly) {
    const WholeRow rows[] = {
        {"60", true, 60, ""},
        {"\n 60\n", true, 60, "\n"},
        {"+60", true, 60, ""},
        {"060", true, 60, ""},
        {"-4", true, -4, ""},
        {"0", true, 0, ""},
        {"46.5", true, 46, ".5"},
        {"0x3C", true, 0, "x3C"},
        {"2,000", true, 2, ",000"},
        {"60 70", true, 60, " 70"},
        {"2147483647", true, 2147483647, ""},
        {"-2147483648", true, -2147483647 - 1, ""},
        {"000000000000000000002147483647", true, 2147483647, ""},
        {"2147483648", false, 0, ""},
        {"-2147483649 4", false, 0, " 4"},
        // The limit's digits followed by more: unreadable, every digit taken.
        {"21474836480", false, 0, ""},
        {"-21474836480", false, 0, ""},
        {"-21474836481", false, 0, ""},
        {"2147483648000000000000 5", false, 0, " 5"},
        {"-2147483648000000000000x", false, 0, "x"},
        {"99999999999999999999999999x", false, 0, "x"},
        // 2^64 + 60: a magnitude counted in 64 bits without a ceiling would
        // wrap round to 60.
        {"18446744073709551676", false, 0, ""},
        {".5", false, 0, ".5"},
        {"abc", false, 0, "abc"},
        {"- 5", false, 0, " 5"},
        {"-", false, 0, ""},
        {"", false, 0, ""},
    };
    for (const auto& row : rows) for (const std::size_t piece : {input_chunk_size, std::size_t{1}}) {
        SCOPED_TRACE("answer \"" + row.text + "\", received " + std::to_string(piece) + " bytes at a time");
        Input in = text_input(row.text, piece);
        std::int32_t value = 12345;
        EXPECT_EQ(read_whole_number(in, value), row.readable);
        EXPECT_EQ(value, row.readable ? row.value : 12345);
        EXPECT_EQ(unread(in), row.left);
    }
}

struct TextRow {
    string text;
    bool readable;
    string value;
    string left;
};

TEST(CharacterRead, TakesOneByteAfterWhiteSpace) {
    const TextRow rows[] = {
        {"S", true, "S", ""},
        {" s\n", true, "s", "\n"},
        {"xS", true, "x", "S"},
        {"Science", true, "S", "cience"},
        {string("\0S", 2), true, string("\0", 1), "S"},
        {"\xe9t\xe9", true, "\xe9", "t\xe9"},
        {"\n\r\t ", false, "", ""},
        {"", false, "", ""},
    };
    for (const auto& row : rows) for (const std::size_t piece : {input_chunk_size, std::size_t{1}}) {
        SCOPED_TRACE("answer \"" + row.text + "\", received " + std::to_string(piece) + " bytes at a time");
        Input in = text_input(row.text, piece);
        char value = '?';
        EXPECT_EQ(read_character(in, value), row.readable);
        EXPECT_EQ(string(1, value), row.readable ? row.value : "?");
        EXPECT_EQ(unread(in), row.left);
    }
}

TEST(TokenRead, TakesEverythingUpToWhiteSpaceKeepingItsStart) {
    const struct {
        string text;
        bool readable;
        string start;  // the bytes kept of the answer
        bool longer;   // more bytes followed them
        string left;
    } rows[] = {
        {"A1", true, "A1", false, ""},
        {"  B2\n", true, "B2", false, "\n"},
        {"A 1", true, "A", false, " 1"},
        {"A1 B2 B3", true, "A1", false, " B2 B3"},
        {"A1+", true, "A1+", false, ""},
        {"A01\t", true, "A01", false, "\t"},
        {"cience\tA1", true, "cie", true, "\tA1"},
        {string("A\0\x80\xff" "1\r\n", 7), true, string("A\0\x80", 3), true, "\r\n"},
        {string(100000, 'x') + " 5", true, "xxx", true, " 5"},
        {string(100000, 'x') + "\v5", true, "xxx", true, "\v5"},
        {"Mathematics A1 B2 B3 C4\n", true, "Mat", true, " A1 B2 B3 C4\n"},
        {" \v\f ", false, "?", false, ""},
        {"", false, "?", false, ""},
    };
    for (const auto& row : rows) {
        for (const std::size_t piece : {input_chunk_size, std::size_t{1}, std::size_t{7}}) {
            SCOPED_TRACE("answer \"" + row.text.substr(0, 40) + "\", received " + std::to_string(piece) +
                         " bytes at a time");
            Input in = text_input(row.text, piece);
            Token value{"?", 1, false};
            EXPECT_EQ(read_token(in, value), row.readable);
            EXPECT_EQ(kept_start(value), row.start);
            EXPECT_EQ(value.longer, row.longer);
            EXPECT_EQ(unread(in), row.left);
        }
    }
}

TEST(Reads, ShareOneStream) {
    const string answers = "250abc Science A 1\n60 70";
    Input in = text_input(answers);
    float jamb = 0;
    char decision = 0;
    Token grade;
    std::int32_t putme = 0;
    EXPECT_TRUE(read_decimal(in, jamb));
    EXPECT_EQ(jamb, 250);
    EXPECT_TRUE(read_character(in, decision));
    EXPECT_EQ(decision, 'a');
    EXPECT_TRUE(read_token(in, grade));
    EXPECT_EQ(kept_start(grade), "bc");
    EXPECT_TRUE(read_character(in, decision));
    EXPECT_TRUE(read_token(in, grade));
    EXPECT_EQ(kept_start(grade), "cie");
    EXPECT_TRUE(grade.longer);
    EXPECT_TRUE(read_token(in, grade));
    EXPECT_TRUE(read_token(in, grade));
    EXPECT_EQ(kept_start(grade), "1");
    EXPECT_TRUE(read_whole_number(in, putme));
    EXPECT_EQ(putme, 60);
    EXPECT_EQ(unread(in), " 70");
}

// What each read leaves in the record: where its answer began after the
// white space, where the read stopped taking, whether it was readable and
// the number it stored. Reads are d (decimal), w (whole number),
// c (character) and t (token), in turn; those that take a byte at `from` or
// later are kept.
TEST(AnswerRecord, NotesWhereEachReadBeganAndEnded) {
    const struct {
        string text;
        string reads;
        std::uint64_t from;
        std::vector<AnswerRead> kept;
    } rows[] = {
        {"240 S A1 B2 B3 C4 A1 60\n", "dctttttw", 0,
         {{0, 3, true, 240}, {4, 5, true, 0}, {6, 8, true, 0}, {9, 11, true, 0}, {12, 14, true, 0},
          {15, 17, true, 0}, {18, 20, true, 0}, {21, 23, true, 60}}},
        {"  2,40\n", "dcccc", 0,
         {{2, 3, true, 2}, {3, 4, true, 0}, {4, 5, true, 0}, {5, 6, true, 0}, {7, 7, false, 0}}},
        {"Science\n", "ct", 0, {{0, 1, true, 0}, {1, 7, true, 0}}},
        {"6 0\n", "w", 0, {{0, 1, true, 6}}},
        {"60.\n", "w", 0, {{0, 2, true, 60}}},
        {"60.\n", "d", 0, {{0, 3, true, 60}}},
        {"240e S\n", "dc", 0, {{0, 4, true, 240}, {5, 6, true, 0}}},
        {"400.00000001 S\n", "dc", 0, {{0, 12, true, 400}, {13, 14, true, 0}}},
        {"1e400\n", "dd", 0, {{0, 5, false, 0}, {6, 6, false, 0}}},
        {"2147483648\n", "w", 0, {{0, 10, false, 0}}},
        {"-2147483648\n", "w", 0, {{0, 11, true, -2147483648.0}}},
        {"- 5", "dd", 0, {{0, 1, false, 0}, {2, 3, true, 5}}},
        {"sixty", "d", 0, {{0, 0, false, 0}}},
        {"", "t", 0, {{0, 0, false, 0}}},
        {"A " + string(100000, 'x') + " 1", "ttt", 0,
         {{0, 1, true, 0}, {2, 100002, true, 0}, {100003, 100004, true, 0}}},
        // From a position on: a read wholly before it is left out, one that
        // goes on past it is kept, and so is one that begins there.
        {"24\n0\n", "dc", 3, {{3, 4, true, 0}}},
        {"240\n", "d", 2, {{0, 3, true, 240}}},
        {"S\n", "cc", 1, {{2, 2, false, 0}}},
        {"S", "cc", 1, {{1, 1, false, 0}}},
    };
    for (const auto& row : rows) {
        for (const std::size_t piece : {input_chunk_size, std::size_t{1}, std::size_t{7}}) {
            SCOPED_TRACE("answers \"" + row.text.substr(0, 40) + "\" read " + row.reads + " from " +
                         std::to_string(row.from) + ", received " + std::to_string(piece) + " bytes at a time");
            Input in = text_input(row.text, piece);
            AnswerRecord record;
            record.from = row.from;
            in.record = &record;
            for (const char read : row.reads) {
                float decimal;
                std::int32_t whole;
                char character;
                Token token;
                if (read == 'd') read_decimal(in, decimal);
                if (read == 'w') read_whole_number(in, whole);
                if (read == 'c') read_character(in, character);
                if (read == 't') read_token(in, token);
            }
            ASSERT_EQ(record.count, row.kept.size());
            EXPECT_FALSE(record.cut);
            for (std::size_t i = 0; i < record.count; ++i) {
                SCOPED_TRACE("read kept " + std::to_string(i));
                EXPECT_EQ(record.reads[i].start, row.kept[i].start);
                EXPECT_EQ(record.reads[i].end, row.kept[i].end);
                EXPECT_EQ(record.reads[i].readable, row.kept[i].readable);
                EXPECT_EQ(record.reads[i].number, row.kept[i].number);
            }
            EXPECT_EQ(bytes_taken(in) + unread(in).size(), row.text.size());
        }
    }
}

TEST(AnswerRecord, KeepsTheFirstReadsAndTheLatest) {
    string text;
    for (int i = 0; i < 100; ++i) text += std::to_string(2 * i) + "\n";
    Input in = text_input(text, 5);
    AnswerRecord record;
    in.record = &record;
    std::int32_t whole;
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(read_whole_number(in, whole));
    EXPECT_EQ(record.count, answer_reads_kept);
    EXPECT_TRUE(record.cut);
    EXPECT_EQ(record.reads[answer_reads_kept - 1].number, 2.0 * (answer_reads_kept - 1));
    EXPECT_EQ(record.last.number, 198);
    EXPECT_EQ(record.last.end, text.size() - 1);
    // Without a record the reads note nothing.
    const string sixty = "60\n";
    Input plain = text_input(sixty);
    EXPECT_TRUE(read_whole_number(plain, whole));
    EXPECT_EQ(plain.record, nullptr);
    EXPECT_EQ(bytes_taken(plain), 2u);
}

// An Input started again in place (the web page's check keeps one for every
// grade answer it reads) reads as a new one, whatever the last text left.
TEST(TextInput, StartedAgainReadsAsNew) {
    const string first = "  " + string(100000, '7') + " 60";
    Input in = text_input(first, 5);
    AnswerRecord record;
    in.record = &record;
    std::int32_t whole;
    Token token;
    EXPECT_TRUE(read_token(in, token));
    EXPECT_TRUE(read_whole_number(in, whole));
    EXPECT_FALSE(read_whole_number(in, whole));  // the text has ended
    const string second = " B2 C4";
    start_text_input(in, second.data(), second.size());
    EXPECT_EQ(in.record, nullptr);
    EXPECT_EQ(bytes_taken(in), 0u);
    EXPECT_EQ(unread(in), second);
    ASSERT_TRUE(read_token(in, token));
    EXPECT_EQ(kept_start(token), "B2");
    EXPECT_FALSE(token.longer);
    EXPECT_EQ(bytes_taken(in), 3u);
    EXPECT_EQ(unread(in), " C4");
    EXPECT_EQ(record.count, 3u) << "the record of the first text is left alone";
}

}  // namespace

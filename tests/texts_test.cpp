// The number form: six significant digits, as printf's %g writes them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

#include "texts.hpp"

namespace {

TEST(ScoreText, WritesSixSignificantDigits) {
    const struct {
        float value;
        const char* text;
    } rows[] = {
        {31.25f, "31.25"},
        {20, "20"},
        {56.0f / 3.0f, "18.6667"},
        {46, "46"},
        {0, "0"},
        {-0.0f, "0"},
        {0.000123456f, "0.000123456"},
        {0.0000125f, "1.25e-05"},
        {123456.7f, "123457"},
        {1000000.25f, "1e+06"},
        {600000064.0f, "6e+08"},
        {static_cast<float>(-98 * 0.3), "-29.4"},
        {1200046, "1.20005e+06"},
        {1235.125f, "1235.12"},
        {1e-30f, "1e-30"},
        {3.0e38f, "3e+38"},
        {0.0001f, "0.0001"},
        {999999.5f, "1e+06"},
        {-999999.5f, "-1e+06"},
        // Exact ties at the seventh digit go to the even sixth digit.
        {1234565, "1.23456e+06"},
        {1234575, "1.23458e+06"},
        {0.5f, "0.5"},
        {9.9999997e-05f, "0.0001"},
        {9.9999e-05f, "9.9999e-05"},
        {std::numeric_limits<float>::denorm_min(), "1.4013e-45"},
        {-std::numeric_limits<float>::min(), "-1.17549e-38"},
        {std::numeric_limits<float>::max(), "3.40282e+38"},
        {16777215, "1.67772e+07"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
    };
    for (const auto& row : rows) EXPECT_EQ(text_of(score_text(row.value)), row.text) << row.value;
}

TEST(ScoreText, MatchesPrintfG) {
    // The fixed seed gives the same sequence on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 200000; ++i) {
        const std::uint32_t bits = static_cast<std::uint32_t>(random());
        float value;
        // Copying raw bits spreads the samples over all exponents, subnormals and both signs
        // included, which a uniform range of values would not.
        std::memcpy(&value, &bits, sizeof value);
        // Negative zero has to be skipped: %g writes -0, but the table above expects 0.
        if (!std::isfinite(value) || value == 0) continue;
        char expected[64];
        std::snprintf(expected, sizeof expected, "%g", static_cast<double>(value));
        // Stops at the first mismatch and prints the bits, which identify the float exactly where
        // six digits could not.
        ASSERT_EQ(text_of(score_text(value)), expected) << bits;
    }
}

}  // namespace

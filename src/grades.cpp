/*
 * Matches an answer whole against a fixed table, each letter case its own row, so "b2" gives 5 and
 * "B22" 0.
 */
#include "grades.hpp"

#include <string_view>

float grade_points(const Token& grade) {
    static const struct {
        const char* code;
        float points;
    } grade_table[] = {{"A1", 6}, {"a1", 6}, {"B2", 5}, {"b2", 5}, {"B3", 4}, {"b3", 4},
                       {"C4", 3}, {"c4", 3}, {"C5", 2}, {"c5", 2}, {"C6", 1}, {"c6", 1}};
    // Tested first, as the comparison sees only what kept_start returns.
    if (grade.longer) return 0;
    const std::string_view answer = kept_start(grade);
    for (const auto& row : grade_table)
        if (answer == row.code) return row.points;
    return 0;
}

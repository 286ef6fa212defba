#include "grades.hpp"

float grade_points(const Token& grade) {
    static const struct {
        const char* code;
        float points;
    } grade_table[] = {{"A1", 6}, {"a1", 6}, {"B2", 5}, {"b2", 5}, {"B3", 4}, {"b3", 4},
                       {"C4", 3}, {"c4", 3}, {"C5", 2}, {"c5", 2}, {"C6", 1}, {"c6", 1}};
    if (grade.longer) return 0;
    for (const auto& row : grade_table)
        if (grade.start == row.code) return row.points;
    return 0;
}

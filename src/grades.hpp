// The grade answers that count, and their points: one table, for the
// dialogue and for the web page's check of a typed line.
#pragma once

#include "answers.hpp"

// 6 for A1 or a1 down to 1 for C6 or c6; any other answer, 0.
float grade_points(const Token& grade);

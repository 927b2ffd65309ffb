#pragma once
// MulDiv's rounding, one table for both sides: the host test checks the window-free rule
// against it, the test under Wine checks the platform's MulDiv against the same rows.
#include <limits>

namespace maldurch {

struct Fall {
  int Wert, Mal, Durch, Ergebnis;
};

constexpr int Max = std::numeric_limits<int>::max();
constexpr int Min = std::numeric_limits<int>::min();

// To the nearest integer, halves away from zero, whatever the signs; a zero divisor and a result
// no int holds give -1.
constexpr Fall Faelle[] = {
    {1, 1, 2, 1},   {-1, 1, 2, -1}, {3, 1, 2, 2},    {-3, 1, 2, -2}, {5, -1, 2, -3},
    {5, 1, -2, -3}, {-5, 1, -2, 3}, {7, 72, 120, 4}, {-19, 72, 96, -14}, {1, 1, 0, -1},
    // At the ends of int: what fits is exact, what does not is -1, never a wrapped value.
    {Max, 1, 1, Max}, {Max, 2, 2, Max}, {Max, 120, 72, -1}, {Max, 2, 1, -1}, {-Max, 1, 1, -Max},
    {Max, -1, 1, -Max}, {Min, 1, 2, Min / 2}, {Min, 120, 72, -1}, {Min, 2, 1, -1}, {Min, -1, 1, -1},
    {Min, 1, -1, -1}, {Max, 72, 120, 1288490188}, {Min, 72, 96, -1610612736}, {Max, 192, 72, -1},
    {Max, 72, 96, 1610612735}, {Max, 1, 0, -1},
    // Exactly INT_MIN fits, yet no height could be its negation: -1, as MulDiv gives there.
    {Min, 1, 1, -1}, {Min, 2, 2, -1},
};

}  // namespace maldurch

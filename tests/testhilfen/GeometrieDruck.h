#pragma once
// How GoogleTest shows the geometry types in a failure message.
#include <ostream>

#include "utils/Geometrie.h"

namespace geometrie {
inline void PrintTo(const Rechteck& R, std::ostream* os) {
  *os << "(" << R.Left << ", " << R.Top << ") " << R.Width << " x " << R.Height;
}
inline void PrintTo(const Position& P, std::ostream* os) { *os << "(" << P.Left << ", " << P.Top << ")"; }
inline void PrintTo(const Groesse& G, std::ostream* os) { *os << G.Width << " x " << G.Height; }
}  // namespace geometrie

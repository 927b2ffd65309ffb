#pragma once
// The capacity rule of a line log: window-free, so it is tested on the host.
#include <cstddef>

// Whether a line of ALine characters and its one-character break still fit after AEnd
// characters without passing ACapacity.
constexpr bool LineFits(std::size_t AEnd, std::size_t ALine, std::size_t ACapacity) {
  return AEnd <= ACapacity && ALine + 1 <= ACapacity - AEnd;
}

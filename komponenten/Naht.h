#pragma once
// Seams: named points at which a test can hold a thread, so that two threads or two processes
// meet in the order the test chooses, every time, instead of when a start happens to take long
// enough. Built in only with DADOMAT_NAEHTE, which the test build defines; in the shipped exe a
// seam is nothing at all.
//
// A test sets one hook for the process. It runs on the thread that reaches the seam, with the
// seam's name and what the seam hands along (a window, a value the test may change, or nothing);
// it may block, and it may throw where the code around the seam runs inside a frame that catches.
#ifdef DADOMAT_NAEHTE
#include <atomic>

using TNahtHaken = void (*)(const char* AName, void* AWert);

inline std::atomic<TNahtHaken>& NahtHaken() {
  static std::atomic<TNahtHaken> Haken{nullptr};
  return Haken;
}

inline void Naht(const char* AName, void* AWert = nullptr) {
  if (const TNahtHaken Haken = NahtHaken().load()) Haken(AName, AWert);
}

#define DADOMAT_NAHT(...) Naht(__VA_ARGS__)
#else
#define DADOMAT_NAHT(...) ((void)0)
#endif

#pragma once
// Marks on the start's path, for the profile of where a start goes (scripts/start-profil.py):
// built in only with DADOMAT_NAEHTE (the test build), and even there silent unless the
// environment has DADOMAT_MESSPUNKTE. A mark is a debug string "messpunkt <name> <ms>" with the
// performance counter's reading, which is one clock for every process of the machine; Wine
// prints it with WINEDEBUG=+debugstr. In the shipped exe a mark is nothing at all.
#ifdef DADOMAT_NAEHTE
#include <windows.h>

#include <cstdio>

inline void Messpunkt(const char* AName) {
  static const bool An = GetEnvironmentVariableW(L"DADOMAT_MESSPUNKTE", nullptr, 0) > 0;
  if (!An) return;
  LARGE_INTEGER Zaehler{}, Frequenz{};
  QueryPerformanceCounter(&Zaehler);
  QueryPerformanceFrequency(&Frequenz);
  char Text[128];
  std::snprintf(Text, sizeof Text, "messpunkt %s %.3f\n", AName,
                static_cast<double>(Zaehler.QuadPart) * 1000.0 / static_cast<double>(Frequenz.QuadPart));
  OutputDebugStringA(Text);
}

#define DADOMAT_MESSPUNKT(name) Messpunkt(name)
#else
#define DADOMAT_MESSPUNKT(name) ((void)0)
#endif

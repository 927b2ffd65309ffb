// The safe write's bytes, the long-path rule, and the order of the file calls that put the new
// file in the target's place, against a folder in memory that fails as each case says.
#include "utils/SicherSpeichernText.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace {

// The whole file as the write hands it out, pieces of AStueckgroesse bytes joined.
std::string Datei(std::wstring_view AText, std::size_t AStueckgroesse = 4096) {
  std::string Bytes;
  const int Fehler = utils::Utf8Schreiben(AText, AStueckgroesse, [&](std::string_view AStueck) {
    Bytes += AStueck;
    return 0;
  });
  EXPECT_EQ(Fehler, 0);
  return Bytes;
}

// The log as the control gives it: lines ended by CR. The file: BOM, UTF-8, CR LF.
TEST(Utf8Schreiben, ExactBytesOfAKnownLog) {
  const std::string Erwartet =
      "\xEF\xBB\xBF"
      "Gew\xC3\xBCrfelt wurde:\r\n"
      "1.: 3\r\n"
      "2.: 6 1 4\r\n";
  EXPECT_EQ(Datei(L"Gewürfelt wurde:\r1.: 3\r2.: 6 1 4\r"), Erwartet);
  EXPECT_EQ(Datei(L"Gewürfelt wurde:\r1.: 3\r2.: 6 1 4\r", 1), Erwartet);
  // The same text with LF or CR LF breaks gives the same bytes.
  EXPECT_EQ(Datei(L"Gewürfelt wurde:\r\n1.: 3\n2.: 6 1 4\r\n"), Erwartet);
  EXPECT_EQ(Datei(L""), "\xEF\xBB\xBF");
}

// A piece the writer refuses ends the write: nothing after it is handed out.
TEST(Utf8Schreiben, StopsAtTheFirstRefusedPiece) {
  int Stuecke = 0;
  const int Fehler = utils::Utf8Schreiben(L"abcdef", 2, [&](std::string_view) { return ++Stuecke == 2 ? 112 : 0; });
  EXPECT_EQ(Fehler, 112);
  EXPECT_EQ(Stuecke, 2);
}

TEST(Utf8Stueck, PiecesJoinToTheWholeAtEveryLimit) {
  // A euro sign (3 bytes), a surrogate pair (U+1F3B2, 4 bytes), a CR LF pair and umlauts.
  std::wstring Text = L"\u00fc\u20ac\r\nx\r";
  if constexpr (sizeof(wchar_t) == 2) {
    Text += static_cast<wchar_t>(0xD83C);
    Text += static_cast<wchar_t>(0xDFB2);
  } else {
    Text += static_cast<wchar_t>(0x1F3B2);
  }
  Text += L"\u00df";
  const std::string Ganz = "\xC3\xBC\xE2\x82\xAC\r\nx\r\n\xF0\x9F\x8E\xB2\xC3\x9F";
  for (std::size_t Grenze = 1; Grenze <= 20; ++Grenze) {
    std::string Zusammen, Stueck;
    for (std::size_t i = 0; i < Text.size();) {
      const std::size_t Weiter = utils::Utf8Stueck(Text, i, Stueck, Grenze);
      ASSERT_GT(Weiter, i) << "limit " << Grenze;
      EXPECT_LT(Stueck.size(), Grenze + 4) << "limit " << Grenze;
      Zusammen += Stueck;
      i = Weiter;
    }
    EXPECT_EQ(Zusammen, Ganz) << "limit " << Grenze;
  }
}

TEST(FuerLangePfade, OnlyLongAbsolutePathsGetThePrefix) {
  const std::wstring Lang(300, L'a');
  const struct {
    std::wstring Pfad, Ergebnis;
  } Faelle[] = {
      {L"C:\\kurz.txt", L"C:\\kurz.txt"},
      {L"C:\\" + Lang, L"\\\\?\\C:\\" + Lang},
      {L"\\\\server\\teil\\" + Lang, L"\\\\?\\UNC\\server\\teil\\" + Lang},
      {L"\\\\?\\C:\\" + Lang, L"\\\\?\\C:\\" + Lang},
      {L"relativ\\" + Lang, L"relativ\\" + Lang},
  };
  for (const auto& f : Faelle) EXPECT_EQ(utils::FuerLangePfade(f.Pfad), f.Ergebnis) << f.Pfad.size();
  EXPECT_EQ(utils::FuerLangePfade(L"C:\\abc", 6), L"\\\\?\\C:\\abc");
  EXPECT_EQ(utils::FuerLangePfade(L"C:\\abc", 7), L"C:\\abc");
}

namespace einsetzen {

using namespace utils::dateifehler;
using Inhalt = std::map<std::wstring, std::string>;

const std::wstring Ziel = L"Dadomat.txt", Neu = L"~Dadomat-1-1.tmp", Sicherung = L"~Dadomat-1-1.bak";
constexpr std::uint64_t Nie = std::numeric_limits<std::uint64_t>::max();
constexpr int Immer = std::numeric_limits<int>::max();
constexpr std::uint32_t ZugriffVerweigert = 5;  // ERROR_ACCESS_DENIED
constexpr std::uint32_t NichtGefunden = 2;      // ERROR_FILE_NOT_FOUND

// What a failing replace has done when it answers: nothing, or taken the old file from the
// target's name (to the backup name, as 1177 says, or wherever 1176 without one leaves it).
enum class Halb { NichtsBewegt, AltesWeg };

struct Fall {
  const char* Name;
  bool ZielDa;
  int Fehlversuche;  // replaces that fail before one works
  std::uint32_t Fehler;
  Halb Stand;
  std::uint64_t NeuGehaltenBis, AltGehaltenBis;  // until then moves of that file are refused
  std::uint32_t Ergebnis;
  Inhalt Danach;
  // Until then a delete of the backup is refused with LoeschFehler; the files named as left.
  std::uint64_t SicherungLoeschenBis = 0;
  std::uint32_t LoeschFehler = 32;
  utils::TUebrig Uebrig = {};
};

// The folder and its clock, which moves only when the step waits.
struct Ordner {
  const Fall& F;
  Inhalt Dateien;
  std::uint64_t Uhr = 0;
  int Ersetzt = 0;

  std::uint32_t Umbenennen(const std::wstring& AVon, const std::wstring& ANach) {
    if (!Dateien.contains(AVon)) return NichtGefunden;
    if ((AVon == Neu && Uhr < F.NeuGehaltenBis) || (AVon == Sicherung && Uhr < F.AltGehaltenBis)) return Gesperrt;
    Dateien[ANach] = Dateien[AVon];
    Dateien.erase(AVon);
    return Keiner;
  }
};
Ordner* gOrdner = nullptr;

utils::TDateiOps FalscheOps() {
  utils::TDateiOps Ops{};
  Ops.Exists = [](const std::wstring& P) { return gOrdner->Dateien.contains(P); };
  Ops.Replace = [](const std::wstring& AZiel, const std::wstring& ANeu, const std::wstring& ASicherung) {
    EXPECT_EQ(AZiel, Ziel);
    EXPECT_EQ(ANeu, Neu);
    EXPECT_EQ(ASicherung, Sicherung);
    Ordner& O = *gOrdner;
    if (O.Ersetzt++ < O.F.Fehlversuche) {
      if (O.F.Stand == Halb::AltesWeg) O.Umbenennen(Ziel, Sicherung);
      return O.F.Fehler;
    }
    O.Dateien[Sicherung] = O.Dateien[Ziel];
    O.Dateien[Ziel] = O.Dateien[Neu];
    O.Dateien.erase(Neu);
    return Keiner;
  };
  Ops.Move = [](const std::wstring& AVon, const std::wstring& ANach) { return gOrdner->Umbenennen(AVon, ANach); };
  Ops.Delete = [](const std::wstring& P) {
    if (P == Sicherung && gOrdner->Uhr < gOrdner->F.SicherungLoeschenBis) return gOrdner->F.LoeschFehler;
    return gOrdner->Dateien.erase(P) ? Keiner : NichtGefunden;
  };
  Ops.Now = [] { return gOrdner->Uhr; };
  Ops.Wait = [](std::uint32_t AMs) {
    gOrdner->Uhr += AMs;
    ASSERT_LT(gOrdner->Uhr, 100 * utils::Geduld) << "the step does not stop waiting";
  };
  return Ops;
}

const Fall Faelle[] = {
    {"a replace that works", true, 0, Keiner, Halb::NichtsBewegt, 0, 0, Keiner, {{Ziel, "neu"}}},
    {"a missing target: the new file is moved there", false, 0, Keiner, Halb::NichtsBewegt, 0, 0, Keiner,
     {{Ziel, "neu"}}},
    {"1176 once, the new file held for a moment", true, 1, NeuesBleibt, Halb::AltesWeg, 30, 0, Keiner,
     {{Ziel, "neu"}}},
    {"1176 until the deadline, the new file held", true, Immer, NeuesBleibt, Halb::AltesWeg, Nie, 0, NeuesBleibt,
     {{Ziel, "alt"}}},
    {"1176 until the deadline, both files keep their names", true, Immer, NeuesBleibt, Halb::NichtsBewegt, 0, 0,
     NeuesBleibt, {{Ziel, "alt"}}},
    {"1177: the new file is moved in", true, Immer, NeuesBleibtZwei, Halb::AltesWeg, 0, 0, Keiner, {{Ziel, "neu"}}},
    {"1177 until the deadline, the new file held", true, Immer, NeuesBleibtZwei, Halb::AltesWeg, Nie, 0,
     NeuesBleibtZwei, {{Ziel, "alt"}}},
    {"a sharing violation once", true, 1, Gesperrt, Halb::NichtsBewegt, 0, 0, Keiner, {{Ziel, "neu"}}},
    {"a sharing violation until the deadline", true, Immer, Gesperrt, Halb::NichtsBewegt, 0, 0, Gesperrt,
     {{Ziel, "alt"}}},
    {"a missing target, the new file held until the deadline", false, 0, Keiner, Halb::NichtsBewegt, Nie, 0, Gesperrt,
     {}},
    {"an error that no wait mends", true, Immer, ZugriffVerweigert, Halb::NichtsBewegt, 0, 0, ZugriffVerweigert,
     {{Ziel, "alt"}}},
    // With every rename refused no file can take the target's name: then both stay, and the
    // error tells the user the save failed and where the old file and the new one are.
    {"every rename refused", true, Immer, NeuesBleibt, Halb::AltesWeg, Nie, Nie, Gesperrt,
     {{Sicherung, "alt"}, {Neu, "neu"}}, 0, Gesperrt, {Sicherung, Neu}},
    {"1175 once: nothing moved, the next try works", true, 1, AltesBleibt, Halb::NichtsBewegt, 0, 0, Keiner,
     {{Ziel, "neu"}}},
    {"1175 until the deadline", true, Immer, AltesBleibt, Halb::NichtsBewegt, 0, 0, AltesBleibt, {{Ziel, "alt"}}},
    {"the backup's delete refused for a moment", true, 0, Keiner, Halb::NichtsBewegt, 0, 0, Keiner, {{Ziel, "neu"}},
     30, Gesperrt},
    {"the backup's delete denied for a moment", true, 0, Keiner, Halb::NichtsBewegt, 0, 0, Keiner, {{Ziel, "neu"}},
     30, ZugriffVerweigert},
    {"the backup held past the deadline: saved, and named as left", true, 0, Keiner, Halb::NichtsBewegt, 0, 0, Keiner,
     {{Ziel, "neu"}, {Sicherung, "alt"}}, Nie, Gesperrt, {Sicherung, L""}},
};

TEST(NeueDateiEinsetzen, TheTargetEndsWithTheOldOrTheNewBytesAndNothingElseIsLeft) {
  const utils::TDateiOps Ops = FalscheOps();
  for (const Fall& F : Faelle) {
    SCOPED_TRACE(F.Name);
    Ordner O{F, {{Neu, "neu"}}};
    if (F.ZielDa) O.Dateien[Ziel] = "alt";
    gOrdner = &O;
    utils::TUebrig Uebrig{L"(nie gesetzt)", L"(nie gesetzt)"};
    EXPECT_EQ(utils::NeueDateiEinsetzen(Neu, Ziel, Sicherung, Ops, &Uebrig), F.Ergebnis);
    EXPECT_EQ(O.Dateien, F.Danach);
    // Nothing is claimed gone that stands: the files left are named, and only those.
    EXPECT_EQ(Uebrig.Alt, F.Uebrig.Alt);
    EXPECT_EQ(Uebrig.Neu, F.Uebrig.Neu);
    for (const std::wstring* Name : {&Uebrig.Alt, &Uebrig.Neu}) {
      if (!Name->empty()) {
        EXPECT_TRUE(O.Dateien.contains(*Name)) << "named as left, but gone";
      }
    }
    // A held file is waited for as long as the step's patience, and no longer.
    if (F.Ergebnis != Keiner && F.Ergebnis != ZugriffVerweigert) {
      EXPECT_GE(O.Uhr, utils::Geduld);
    }
    EXPECT_LE(O.Uhr, utils::Geduld + utils::Pause);
    EXPECT_EQ(O.Ersetzt > 0, F.ZielDa) << "an existing target is replaced, a missing one is not";
  }
  gOrdner = nullptr;
}

}  // namespace einsetzen

}  // namespace

// The window-free rules of the layer: the error texts and the menus' shortcut texts.
#include "komponenten/ErrorText.h"
#include "komponenten/ShortCut.h"

#include <gtest/gtest.h>

namespace {

// Makes text printable for failure messages only, never for a comparison: each character outside
// ASCII becomes '?', so "Wärme ß" prints as "W?rme ?".
std::string Utf8(const std::wstring& AText) {
  std::string Out;
  for (wchar_t c : AText) Out += c < 128 ? static_cast<char>(c) : '?';
  return Out;
}

// The last character's code decides, not whether it ends a sentence: above 46, the full stop, one
// is added. So '7' (55), '?' (63) and 'ß' (223) get one, while the blank (32) and the full stop
// itself do not. An empty text has no last character and stays empty.
TEST(ErrorBoxText, AddsAFullStopOnlyAfterCharactersAboveTheFullStop) {
  const struct {
    const wchar_t* Message;
    const wchar_t* Shown;
  } Cases[] = {
      {L"Unbekannter Fehler-Code", L"Unbekannter Fehler-Code."},
      {L"Fehler beim Einfügen einer Zeile in RichEdit", L"Fehler beim Einfügen einer Zeile in RichEdit."},
      {L"Schon da.", L"Schon da."},
      {L"Ungültiger Datentyp für 'FontSize'", L"Ungültiger Datentyp für 'FontSize'"},  // ' is 39
      {L"Zeile -", L"Zeile -"},                                                       // - is 45
      {L"Pfad /", L"Pfad /."},                                                        // / is 47
      {L"Ende ", L"Ende "},
      {L"Frage?", L"Frage?."},
      {L"Wert 7", L"Wert 7."},
      {L"Wärme ß", L"Wärme ß."},
      {L"", L""},
  };
  for (const auto& c : Cases) EXPECT_EQ(ErrorBoxText(c.Message), c.Shown) << Utf8(c.Message);
}

// The system's messages end in a line break, some in a blank before it; the box shows neither.
TEST(WithoutLineEnd, CutsBreaksAndBlanksAtTheEndOnly) {
  // Breaks and blanks go in any mixture, so "\r\n \r" leaves nothing, but the break between two
  // lines of text stays.
  const struct {
    const wchar_t* Text;
    const wchar_t* Cut;
  } Cases[] = {
      {L"Zugriff verweigert.\r\n", L"Zugriff verweigert."},
      {L"Das System kann den Pfad nicht finden. \r\n", L"Das System kann den Pfad nicht finden."},
      {L"Zeile 1\r\nZeile 2\n", L"Zeile 1\r\nZeile 2"},
      {L"ohne Ende", L"ohne Ende"},
      {L"\r\n \r", L""},
      {L"", L""},
  };
  for (const auto& c : Cases) EXPECT_EQ(WithoutLineEnd(c.Text), c.Cut) << Utf8(c.Text);
}

TEST(ShortCutToText, NamesKeysAndModifiersAsTheMenusShowThem) {
  // The modifiers come in a fixed order, Umschalt before Strg and Strg before Alt. The function
  // keys are tested at both ends of their range: 0x70 is F1, and 0x87, 23 further on, is F24.
  const struct {
    TShortCut Key;
    const wchar_t* Text;
  } Cases[] = {
      {ShortCut('N', scCtrl), L"Strg+N"},
      {ShortCut(vkF4, scAlt), L"Alt+F4"},
      {ShortCut(vkReturn), L"Eingabe"},
      {ShortCut('A', scCtrl), L"Strg+A"},
      {ShortCut('C', scCtrl), L"Strg+C"},
      {ShortCut('1'), L"1"},
      {ShortCut('5'), L"5"},
      {ShortCut(0x70), L"F1"},
      {ShortCut(0x87), L"F24"},
      {ShortCut('S', scCtrl | scShift), L"Umschalt+Strg+S"},
      {ShortCut(0x2E, scCtrl | scAlt), L"Strg+Alt+Entf"},
      {scNone, L""},
      {ShortCut(0xFF, scCtrl), L""},  // a key without a name shows no text at all
  };
  // Hexadecimal shows the modifier bits and the key's byte apart.
  for (const auto& c : Cases) EXPECT_EQ(ShortCutToText(c.Key), c.Text) << "shortcut 0x" << std::hex << c.Key;
}

TEST(ShortCut, KeepsTheKeyInTheLowByteAndTheModifiersAboveIt) {
  // 'N' is 0x4E, so the whole value is 0x404E.
  EXPECT_EQ(ShortCut('N', scCtrl), 0x4000 | 'N');
  EXPECT_NE(ShortCut('1'), ShortCut('1', scAlt));
  EXPECT_NE(ShortCut(vkReturn), ShortCut(vkReturn, scShift));
}

}  // namespace

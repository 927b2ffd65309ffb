#include "komponenten/RichEdit.h"

#include <richedit.h>

#include "komponenten/LineLimit.h"
#include "komponenten/Messpunkt.h"

namespace {

// Rich Edit 4.1 where it exists (XP SP1 and later), else 2.0/3.0.
const wchar_t* RichEditClass() {
  static const wchar_t* Name = [] {
    DADOMAT_MESSPUNKT("vor Msftedit");
    const struct Geladen { ~Geladen() { DADOMAT_MESSPUNKT("Msftedit geladen"); } } Mark;
    if (LoadLibraryW(L"Msftedit.dll")) return L"RICHEDIT50W";
    LoadLibraryW(L"Riched20.dll");
    return L"RichEdit20W";
  }();
  return Name;
}

}  // namespace

void RichEditVorladen() { RichEditClass(); }

TRichEdit::TRichEdit(TComponent* AOwner) : TWinControl(AOwner) {
  TabStop = true;
  FColor = clWindow;
  FWidth = 185;
  FHeight = 89;
  CreateHandle(CreateParams());
  SetUpWindow();
}

TCreateParams TRichEdit::CreateParams() const {
  // Multi-line without horizontal scrolling wraps at the window's width; no scroll bars.
  return {RichEditClass(), WS_CHILD | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL};
}

void TRichEdit::SetUpWindow() {
  SendMessageW(Handle(), EM_SETTARGETDEVICE, 0, 0);
  SendMessageW(Handle(), EM_SETEVENTMASK, 0, ENM_SELCHANGE);
  if (FReadOnly) SendMessageW(Handle(), EM_SETREADONLY, TRUE, 0);
  if (FMaxLength != 32767) SendMessageW(Handle(), EM_EXLIMITTEXT, 0, static_cast<LPARAM>(FMaxLength));
  if (!FUiaName.empty()) SendMessageW(Handle(), EM_SETUIANAME, 0, reinterpret_cast<LPARAM>(FUiaName.c_str()));
  // Applied always: clWindow and clWindowText are the system colours a new window has anyway.
  ApplyBackground();
  ApplyTextColor();
}

void TRichEdit::SetReadOnly(bool AValue) {
  FReadOnly = AValue;
  SendMessageW(Handle(), EM_SETREADONLY, AValue, 0);
}

void TRichEdit::SetUiaName(const std::wstring& AName) {
  FUiaName = AName;
  SendMessageW(Handle(), EM_SETUIANAME, 0, reinterpret_cast<LPARAM>(FUiaName.c_str()));
}

void TRichEdit::SetMaxLength(std::size_t ACharacters) {
  FMaxLength = ACharacters;
  SendMessageW(Handle(), EM_EXLIMITTEXT, 0, static_cast<LPARAM>(ACharacters));
}

void TRichEdit::Clear() {
  if (SendMessageW(Handle(), EM_GETLINECOUNT, 0, 0) <= 1) {
    if (TextLength() != 0) SetText(L"");
    return;
  }
  RecreateHandle(CreateParams(), [this] { SetUpWindow(); });
}

std::size_t TRichEdit::TextLength() const {
  GETTEXTLENGTHEX Query{GTL_NUMCHARS, 1200};  // 1200: UTF-16
  const LRESULT Length = SendMessageW(Handle(), EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&Query), 0);
  return Length > 0 ? static_cast<std::size_t>(Length) : 0;
}

std::wstring TRichEdit::PlainText() const {
  std::wstring Text(TextLength() + 1, L'\0');
  GETTEXTEX Query{};
  Query.cb = static_cast<DWORD>(Text.size() * sizeof(wchar_t));
  Query.flags = GT_DEFAULT;
  Query.codepage = 1200;  // UTF-16
  const LRESULT Copied = SendMessageW(Handle(), EM_GETTEXTEX, reinterpret_cast<WPARAM>(&Query),
                                      reinterpret_cast<LPARAM>(Text.data()));
  Text.resize(Copied > 0 ? static_cast<std::size_t>(Copied) : 0);
  return Text;
}

void TRichEdit::AppendLine(const std::wstring& ALine, std::size_t APosition) {
  // Not every rich-edit version holds its limit against EM_REPLACESEL, so it is checked here,
  // against the end the caller keeps rather than the control's own count.
  if (!LineFits(APosition, ALine.size(), FMaxLength)) {
    throw Exception(L"Fehler beim Einfügen einer Zeile in RichEdit");
  }
  const std::wstring Text = ALine + L'\r';
  CHARRANGE End{static_cast<LONG>(APosition), static_cast<LONG>(APosition)};
  SendMessageW(Handle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&End));
  // wParam FALSE: the append is not an undoable step, so no copy of it is kept for undo.
  SendMessageW(Handle(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(Text.c_str()));
  if (TextLength() != APosition + Text.size()) throw Exception(L"Fehler beim Einfügen einer Zeile in RichEdit");
}

std::size_t TRichEdit::SelStart() const {
  CHARRANGE Range{};
  SendMessageW(Handle(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&Range));
  return static_cast<std::size_t>(Range.cpMin);
}

std::size_t TRichEdit::SelLength() const {
  CHARRANGE Range{};
  SendMessageW(Handle(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&Range));
  return static_cast<std::size_t>(Range.cpMax - Range.cpMin);
}

void TRichEdit::SetCaret(std::size_t APosition) {
  CHARRANGE Caret{static_cast<LONG>(APosition), static_cast<LONG>(APosition)};
  SendMessageW(Handle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&Caret));
  SendMessageW(Handle(), EM_SCROLLCARET, 0, 0);
}

void TRichEdit::SelectAll() {
  CHARRANGE All{0, -1};
  SendMessageW(Handle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&All));
}

void TRichEdit::CopyToClipboard() { SendMessageW(Handle(), WM_COPY, 0, 0); }

bool TRichEdit::ReflectNotify(NMHDR* AHeader, LRESULT& AResult) {
  if (AHeader->code != EN_SELCHANGE) return false;
  OnSelectionChange(this);
  AResult = 0;
  return true;
}

// clWindow and clWindowText are the control's own system colours, which it then follows by
// itself when the system's colours change (high contrast on or off); other colours are fixed.
void TRichEdit::ColorChanged() {
  TWinControl::ColorChanged();
  ApplyBackground();
}

void TRichEdit::FontChanged(TObject* ASender) {
  TWinControl::FontChanged(ASender);
  ApplyTextColor();
}

void TRichEdit::ApplyBackground() {
  const bool System = FColor == clWindow;
  SendMessageW(Handle(), EM_SETBKGNDCOLOR, System, System ? 0 : static_cast<LPARAM>(ColorToRGB(FColor)));
}

void TRichEdit::ApplyTextColor() {
  // WM_SETFONT leaves the text colour alone; the character format carries it.
  CHARFORMAT2W Format{};
  Format.cbSize = sizeof Format;
  Format.dwMask = CFM_COLOR;
  if (Font.Color() == clWindowText) {
    Format.dwEffects = CFE_AUTOCOLOR;
  } else {
    Format.crTextColor = ColorToRGB(Font.Color());
  }
  SendMessageW(Handle(), EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&Format));
}

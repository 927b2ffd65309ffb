#pragma once
// TRichEdit: the rich-edit control as a line log. Appending a line never copies the text: the
// selection is put at the end and replaced. The line count and length are kept by the owner of
// the log, which hands the end to AppendLine; the control would count wrapped screen lines. It
// is asked for its length once per line, after the insert, to see that it took all of it.
#include "komponenten/Control.h"

#include <cstddef>
#include <string>

// Loads the control's DLLs ahead of the first TRichEdit, on any thread: the first one made then
// finds them loaded (and waits for a load still going on).
void RichEditVorladen();

class TRichEdit : public TWinControl {
public:
  explicit TRichEdit(TComponent* AOwner);

  void SetReadOnly(bool AValue);
  // The name UI Automation readers say for the control. Msftedit's own provider (Windows 8 and
  // later) otherwise names it "RichEdit Control" whatever label stands before it; systems that do
  // not know the message ignore it, and MSAA readers go by the label still.
  void SetUiaName(const std::wstring& AName);
  // The most characters the control takes, line breaks counted as one.
  void SetMaxLength(std::size_t ACharacters);

  // Empties the text by putting a new control in place of this one's window, with all it had
  // set: Wine's rich edit deletes run by run and finds each run from the start of the text,
  // which takes seconds at 10,000 lines, where a new window costs the same at any length and
  // freeing the old one grows only with its text. The window handle changes. A text of one
  // line has no runs to walk and is emptied in place, so the first header of a start needs no
  // second window.
  void Clear();
  // Inserts the line and its break at APosition, which must be the end of the text. Raises,
  // leaving the text alone, when they would pass the limit set by SetMaxLength, and raises when
  // the control did not take all of it.
  void AppendLine(const std::wstring& ALine, std::size_t APosition);
  // The text length in characters, each line break counted as one.
  std::size_t TextLength() const;
  // The whole text in one string, each line break as a carriage return: the one copy a save
  // makes.
  std::wstring PlainText() const;

  std::size_t SelStart() const;
  std::size_t SelLength() const;
  // Places the caret (no selection) and scrolls it into view.
  void SetCaret(std::size_t APosition);
  void SelectAll();
  void CopyToClipboard();

  // Each change of the selection or caret, by the user or by the program.
  TNotifyEvent OnSelectionChange;

protected:
  bool ReflectNotify(NMHDR* AHeader, LRESULT& AResult) override;
  void ColorChanged() override;
  void FontChanged(TObject*) override;

private:
  TCreateParams CreateParams() const;
  // What the control sets on its window by its own messages; run on every window it makes.
  void SetUpWindow();
  void ApplyBackground();
  void ApplyTextColor();

  std::size_t FMaxLength = 32767;  // the control's own default
  bool FReadOnly = false;
  std::wstring FUiaName;
};

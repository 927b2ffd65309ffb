#pragma once
// TRichEdit: the rich-edit control as a line log. Appending a line never copies the text: the
// selection is put at the end and replaced. The line count and length are kept by the owner of
// the log, which hands the end to AppendLine; the control would count wrapped screen lines. It
// is asked for its length once per line, after the insert, to see that it took all of it.
#include "komponenten/Control.h"

#include <cstddef>
#include <string>

class TRichEdit : public TWinControl {
public:
  explicit TRichEdit(TComponent* AOwner);

  void SetReadOnly(bool AValue);
  // The most characters the control takes, line breaks counted as one.
  void SetMaxLength(std::size_t ACharacters);

  void Clear();
  // Inserts the line and its break at APosition, which must be the end of the text. Raises,
  // leaving the text alone, when they would pass the limit set by SetMaxLength, and raises when
  // the control did not take all of it.
  void AppendLine(const std::wstring& ALine, std::size_t APosition);
  // The text length in characters, each line break counted as one.
  std::size_t TextLength() const;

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
  std::size_t FMaxLength = 32767;  // the control's own default
};

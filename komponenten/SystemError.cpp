/*
 * Fetches an error's text through FormatMessageW, with the bare number as fallback.
 */
#include "komponenten/SystemError.h"

#include "komponenten/ErrorText.h"

std::wstring SystemErrorText(DWORD AError) {
  wchar_t* Text = nullptr;
  const DWORD Length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, AError, 0,
      reinterpret_cast<wchar_t*>(&Text), 0, nullptr);
  std::wstring Message = Length ? std::wstring(WithoutLineEnd(std::wstring_view(Text, Length)))
                                : L"Fehler " + std::to_wstring(AError);
  // FormatMessageW allocated this buffer; Message holds its own copy by now, and LocalFree accepts
  // the null left by a failure.
  LocalFree(Text);
  return Message;
}

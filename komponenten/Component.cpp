/*
 * Keeps owner and component lists consistent in both directions and turns exceptions into
 * something the user sees. A dispatch frame calls ReportCurrentException, which rethrows to learn
 * the type and passes it to ReportError, which uses the sink or, with none set, a message box.
 */
#include "komponenten/Component.h"

#include "komponenten/ErrorText.h"

#include <windows.h>

#include <algorithm>

std::wstring ExceptionMessage(const std::exception& AError) {
  if (const auto* Own = dynamic_cast<const Exception*>(&AError)) return Own->Message();
  const char* Text = AError.what();
  // The measured length includes the terminator, so 1 means an empty text and 0 a failed
  // conversion; both give an empty string.
  const int Length = MultiByteToWideChar(CP_UTF8, 0, Text, -1, nullptr, 0);
  if (Length <= 1) return {};
  std::wstring Wide(static_cast<std::size_t>(Length - 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, Text, -1, Wide.data(), Length);
  return Wide;
}

namespace {

TErrorSink& ErrorSink() {
  static TErrorSink Sink;
  return Sink;
}

}  // namespace

void SetErrorSink(TErrorSink ASink) { ErrorSink() = std::move(ASink); }

void ReportError(const std::exception& AError) noexcept {
  if (ErrorSink()) {
    ErrorSink()(AError);
    return;
  }
  // Building the message can itself throw, for instance when memory runs out; the fixed text then
  // needs no allocation.
  try {
    MessageBoxW(nullptr, ExceptionMessage(AError).c_str(), L"", MB_OK | MB_ICONERROR);
  } catch (...) {
    MessageBoxW(nullptr, L"Fehler", L"", MB_OK | MB_ICONERROR);
  }
}

void ReportCurrentException() noexcept {
  try {
    // Valid only while an exception is being handled: a bare throw without one ends the process.
    throw;
  } catch (const std::exception& Error) {
    ReportError(Error);
  } catch (...) {
    ReportError(Exception(kUnbekannterFehler));
  }
}

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner) {
  if (FOwner) FOwner->FComponents.push_back(this);
}

TComponent::~TComponent() {
  // Members of a form die before the form's own base part, so their entries are usually gone;
  // the list is cleared here so no component points back at a dead owner.
  for (TComponent* Child : FComponents) Child->FOwner = nullptr;
  if (FOwner) std::erase(FOwner->FComponents, this);
}

int TComponent::ComponentIndex() const noexcept {
  if (!FOwner) return -1;
  const auto& List = FOwner->FComponents;
  return static_cast<int>(std::find(List.begin(), List.end(), this) - List.begin());
}

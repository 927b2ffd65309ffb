#pragma once
// The component layer: a thin stand-in for a form library, offering only what the program uses.
//
// Conventions, once for the whole layer:
// - Every component has an owner (or none) and sits in its owner's Components list in creation
//   order. That order is also the tab order and the z-order of the owner's controls. The list
//   does not own: forms hold their controls as members, so a component dies with its holder and
//   leaves its owner's list in its destructor.
// - Events are typed slots holding a member-function binding, written
//   `OnClick = {this, &TForm1::Button1Click}`. One handler may serve several components and
//   tell them apart by the sender's Tag.
// - Windows: one window procedure for the layer's own classes, bound at WM_NCCREATE; native
//   controls are subclassed into the same dispatch. The parent reflects WM_COMMAND, WM_NOTIFY
//   and WM_CTLCOLOR* to the child object. Every dispatch runs inside a frame that catches any
//   exception and hands it to the error sink, which the application points at its error box, so
//   no exception crosses a Win32 callback.
// - Failures the user must see are thrown as Exception (with its German message) and end up in
//   the application's error box; expected platform failures are return values.
#include <cassert>
#include <exception>
#include <functional>
#include <string>
#include <vector>

class TObject {
public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  // Run by whoever makes or frees an object through the layer (the application for its forms):
  // after the whole object is built, and before any of it is torn down.
  virtual void AfterConstruction() {}
  virtual void BeforeDestruction() {}
};

// An error with the message the error box shows.
class Exception : public std::exception {
public:
  explicit Exception(std::wstring AMessage) : FMessage(std::move(AMessage)) {}
  const std::wstring& Message() const noexcept { return FMessage; }
  const char* what() const noexcept override { return "Exception"; }

private:
  std::wstring FMessage;
};

// The message of any exception, for the error box; std::exception texts are taken as UTF-8.
std::wstring ExceptionMessage(const std::exception& AError);

// An event slot: empty, or an object with one of its member functions.
template <class... Args>
class TEvent {
public:
  TEvent() = default;
  template <class C, class M>
  TEvent(C* AObject, void (M::*AMethod)(Args...))
      : FCall([AObject, AMethod](Args... AArgs) { (AObject->*AMethod)(std::forward<Args>(AArgs)...); }) {}

  explicit operator bool() const noexcept { return static_cast<bool>(FCall); }
  void operator()(Args... AArgs) const {
    if (FCall) FCall(std::forward<Args>(AArgs)...);
  }

private:
  std::function<void(Args...)> FCall;
};

// Where the layer's frames hand an exception they caught. The sink runs inside those frames, so
// it must not throw; with none set, a bare message box shows the error.
using TErrorSink = TEvent<const std::exception&>;
void SetErrorSink(TErrorSink ASink);
void ReportError(const std::exception& AError) noexcept;
// The same for the exception being handled, of whatever type; for the catch (...) of a frame.
void ReportCurrentException() noexcept;

using TNotifyEvent = TEvent<TObject*>;
using TKeyPressEvent = TEvent<TObject*, wchar_t&>;

class TComponent : public TObject {
public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;

  TComponent* Owner() const noexcept { return FOwner; }
  int ComponentCount() const noexcept { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int AIndex) const {
    assert(AIndex >= 0 && AIndex < ComponentCount());
    return FComponents[static_cast<std::size_t>(AIndex)];
  }
  // Position in the owner's list, or -1 without owner.
  int ComponentIndex() const noexcept;

  std::wstring Name;
  int Tag = 0;

private:
  TComponent* FOwner;
  std::vector<TComponent*> FComponents;
};

// "Is a T or derived from it", the class test the program uses on components.
template <class T>
bool IsA(const TObject* AObject) {
  return dynamic_cast<const T*>(AObject) != nullptr;
}

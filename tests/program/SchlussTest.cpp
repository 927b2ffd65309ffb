// The running copy's close, with the copy's own application, main form and watcher frame: a
// start while it closes, and a watcher that dies while it closes. A program of its own, since
// each case runs an application to its close.
#include "program/Instanz.h"

#include "komponenten/Application.h"
#include "komponenten/Form.h"
#include "komponenten/Handles.h"
#include "komponenten/Naht.h"
#include "registry/Anfragen.h"
#include "registry/KsRegistry.h"
#include "testhilfen/FehlerBox.h"
#include "testhilfen/PostfachHilfen.h"
#include "testhilfen/Win32Hilfen.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using testhilfen::FehlerBox;

const std::wstring kName = L"DadomatSchlussTest" + std::to_wstring(GetCurrentProcessId());
constexpr wchar_t kKlasse[] = L"DadomatSchlussTestFenster";

// The running copy's main form: the title a start looks for, and a count of the set-focus
// requests it was sent.
class TKopieForm : public TForm {
public:
  explicit TKopieForm(TComponent* AOwner) : TForm(AOwner) {
    SetCaption(L"Test " + kName);
    AddMessageHandler(WM_PROGRAMSETFOCUS, {this, &TKopieForm::Fokus});
  }
  std::atomic<int> Anfragen{0};

private:
  void Fokus(TMessage&) { ++Anfragen; }
};

// The main thread, held where its close has been accepted and Run has not returned yet, lets a
// start begin there; it goes on once the start has found its request untaken, or has ended.
// Meanwhile it handles what other threads send it, as a main thread does in any wait: the
// start's window search reads the title of the copy's window, in this process a sent message.
struct Schluss {
  UniqueKernelHandle Angenommen{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  UniqueKernelHandle Unbeantwortet{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  UniqueKernelHandle StartEnde{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};
Schluss* gSchluss = nullptr;
void SchlussHalten(const char* AName, void*) {
  if (!gSchluss) return;
  const std::string Name(AName);
  if (Name == "Anwendung.Ende") {
    SetEvent(gSchluss->Angenommen.get());
    const HANDLE Weiter[] = {gSchluss->Unbeantwortet.get(), gSchluss->StartEnde.get()};
    while (MsgWaitForMultipleObjects(2, Weiter, FALSE, 60000, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 2) {
      MSG Msg;
      PeekMessageW(&Msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
  } else if (Name == "Zweitstart.Unbeantwortet") {
    SetEvent(gSchluss->Unbeantwortet.get());
  }
}

// Each case runs an application to its close, which leaves the thread the quit that ended it;
// the next case's application would end at its first message.
void AlteSchlussNachrichtVerwerfen() {
  MSG Msg;
  while (PeekMessageW(&Msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

// The copy's close is accepted (its main form closed, which tells the application to end); a
// start that writes its request before Run has returned must find it untaken and, once the
// copy has given the guard up, go on as the first copy. The closing copy answers nothing.
TEST(Schluss, ARequestWrittenAfterTheCloseWasAcceptedLeavesTheStartTheFirstCopy) {
  AlteSchlussNachrichtVerwerfen();
  RegDeleteTreeW(HKEY_CURRENT_USER, kName.c_str());
  Schluss Naehte;
  TZweiterStart Ergebnis = TZweiterStart::NichtsGefunden;
  TInstanzSperre Start;
  bool AlsZweiter = false;
  bool Besitzt = false;
  std::thread Zweiter;
  int Antworten = -1;
  {
    TApplication Anwendung(kKlasse);
    TKopieForm* Form = nullptr;
    Anwendung.CreateForm(Form);
    ASSERT_NE(Form->Handle(), nullptr);
    {
      TSperrRahmen Sperre(UniqueKernelHandle(CreateMutexW(nullptr, TRUE, kName.c_str())));
      Zweiter = std::thread([&] {
        if (WaitForSingleObject(Naehte.Angenommen.get(), 60000) == WAIT_OBJECT_0) {
          Start = InstanzSperreAnlegen(kName.c_str());
          AlsZweiter = Start.ZweiteKopie;
          if (Start.ZweiteKopie) Ergebnis = AnKopieUebergeben(Start, kKlasse, kName, kName, 5000, 30000);
          // Only the owner can release it.
          Besitzt = Start.Mutex && ReleaseMutex(Start.Mutex.get());
        }
        SetEvent(Naehte.StartEnde.get());
      });
      gSchluss = &Naehte;
      NahtHaken().store(&SchlussHalten);
      struct HakenAus {
        ~HakenAus() {
          NahtHaken().store(nullptr);
          gSchluss = nullptr;
        }
      } AmEnde;
      const TWaechterRahmen Waechter(Form->Handle(), Sperre, kName);
      PostMessageW(Form->Handle(), WM_CLOSE, 0, 0);
      Anwendung.Run();
    }
    Zweiter.join();
    Antworten = Form->Anfragen;
  }
  EXPECT_TRUE(AlsZweiter);
  EXPECT_EQ(Ergebnis, TZweiterStart::ErsteKopie);
  EXPECT_FALSE(Start.ZweiteKopie) << "the start that took the guard still counts as a second one";
  EXPECT_EQ(Antworten, 0) << "the closing copy answered the request";
  EXPECT_TRUE(Besitzt) << "the start does not own the guard";
  RegDeleteTreeW(HKEY_CURRENT_USER, kName.c_str());
}

// The watcher has taken a request and dies only once the copy's close was accepted, before it
// answered: its writer counts the request handed over, so the closing copy still answers it
// (the window comes to the front before it goes) and reports the death in the error box; a
// closing copy makes no replacement.
struct TodBeimSchluss {
  UniqueKernelHandle Genommen{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  UniqueKernelHandle Angenommen{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  std::atomic<int> Tode{0};
  std::atomic<int> Angelegt{0};
};
TodBeimSchluss* gTod = nullptr;
void TodHalten(const char* AName, void*) {
  if (!gTod) return;
  const std::string Name(AName);
  if (Name == "Waechter.Genommen" && gTod->Tode == 0) {
    ++gTod->Tode;
    SetEvent(gTod->Genommen.get());
    WaitForSingleObject(gTod->Angenommen.get(), 60000);
    throw std::runtime_error("Der W\xC3\xA4" "chter ist gestorben");
  }
  if (Name == "Anwendung.Ende") SetEvent(gTod->Angenommen.get());
  if (Name == "Waechter.Anlegen") ++gTod->Angelegt;
}

TEST(Schluss, AWatcherThatDiesAfterTheCloseWasAcceptedStillAnswersAndIsReported) {
  AlteSchlussNachrichtVerwerfen();
  const std::wstring Postfach = kName + L"Tod";
  RegDeleteTreeW(HKEY_CURRENT_USER, Postfach.c_str());
  TodBeimSchluss Naehte;
  FehlerBox Box;
  int Antworten = -1;
  {
    TApplication Anwendung(kKlasse);
    Anwendung.OnException = {&Box, &FehlerBox::Melden};
    TKopieForm* Form = nullptr;
    Anwendung.CreateForm(Form);
    ASSERT_NE(Form->Handle(), nullptr);
    {
      TSperrRahmen Sperre(UniqueKernelHandle(CreateMutexW(nullptr, TRUE, Postfach.c_str())));
      gTod = &Naehte;
      NahtHaken().store(&TodHalten);
      struct HakenAus {
        ~HakenAus() {
          NahtHaken().store(nullptr);
          gTod = nullptr;
        }
      } AmEnde;
      const TWaechterRahmen Waechter(Form->Handle(), Sperre, Postfach);
      ASSERT_TRUE(WriteRegistrySettings(Postfach, TRegistrySettings::rsSetFocus(L"")));
      ASSERT_EQ(WaitForSingleObject(Naehte.Genommen.get(), 60000), static_cast<DWORD>(WAIT_OBJECT_0));
      PostMessageW(Form->Handle(), WM_CLOSE, 0, 0);
      Anwendung.Run();
    }
    Antworten = Form->Anfragen;
    Anwendung.OnException = {};
  }
  EXPECT_EQ(Naehte.Tode, 1);
  EXPECT_EQ(Naehte.Angelegt, 1) << "a closing copy made a replacement";
  EXPECT_EQ(Antworten, 1) << "the request the dying watcher took was not answered";
  ASSERT_EQ(Box.Texte.size(), 1u) << "the death was not reported";
  EXPECT_EQ(Box.Texte[0], L"Der W\u00e4chter ist gestorben");
  RegDeleteTreeW(HKEY_CURRENT_USER, Postfach.c_str());
}

// The same death during the close, with a start while its error box is open (the user has not
// answered it yet): the copy takes no request any more and gives its guard up before the box, so
// the start is the first copy, as the program block decides it (here the guard is gone, so it is
// one at once; had it still found the guard, it would write and wait for it). The box stands in
// for the user who reads it: it holds the main thread until the start has ended, handling what
// a start's window search sends meanwhile.
struct StartImFehlerkasten {
  void Melden(TObject*, const std::exception& AError) {
    Texte.push_back(ExceptionMessage(AError));
    SperreWarFrei = testhilfen::SperreFrei(Name);
    const UniqueKernelHandle Fertig(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::thread Start([&] {
      Sperre = InstanzSperreAnlegen(Name.c_str());
      Erste = !Sperre.ZweiteKopie ||
              AnKopieUebergeben(Sperre, kKlasse, kName, Name, kAufLaufendeKopieWarten) == TZweiterStart::ErsteKopie;
      // Only the owner can release it.
      Besitzt = Sperre.Mutex && ReleaseMutex(Sperre.Mutex.get());
      SetEvent(Fertig.get());
    });
    const HANDLE Warten = Fertig.get();
    while (MsgWaitForMultipleObjects(1, &Warten, FALSE, 60000, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
      MSG Msg;
      PeekMessageW(&Msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    Start.join();
  }
  std::wstring Name;
  std::vector<std::wstring> Texte;
  bool SperreWarFrei = false;
  TInstanzSperre Sperre;
  bool Erste = false;
  bool Besitzt = false;
};

TEST(Schluss, AStartWhileTheErrorBoxOfADeathDuringTheCloseIsOpenBecomesTheFirstCopy) {
  AlteSchlussNachrichtVerwerfen();
  const std::wstring Postfach = kName + L"TodStart";
  RegDeleteTreeW(HKEY_CURRENT_USER, Postfach.c_str());
  TodBeimSchluss Naehte;
  StartImFehlerkasten Box;
  Box.Name = Postfach;
  int Antworten = -1;
  {
    TApplication Anwendung(kKlasse);
    Anwendung.OnException = {&Box, &StartImFehlerkasten::Melden};
    TKopieForm* Form = nullptr;
    Anwendung.CreateForm(Form);
    ASSERT_NE(Form->Handle(), nullptr);
    {
      TSperrRahmen Sperre(UniqueKernelHandle(CreateMutexW(nullptr, TRUE, Postfach.c_str())));
      gTod = &Naehte;
      NahtHaken().store(&TodHalten);
      struct HakenAus {
        ~HakenAus() {
          NahtHaken().store(nullptr);
          gTod = nullptr;
        }
      } AmEnde;
      const TWaechterRahmen Waechter(Form->Handle(), Sperre, Postfach);
      ASSERT_TRUE(WriteRegistrySettings(Postfach, TRegistrySettings::rsSetFocus(L"")));
      ASSERT_EQ(WaitForSingleObject(Naehte.Genommen.get(), 60000), static_cast<DWORD>(WAIT_OBJECT_0));
      PostMessageW(Form->Handle(), WM_CLOSE, 0, 0);
      Anwendung.Run();
    }
    Antworten = Form->Anfragen;
    Anwendung.OnException = {};
  }
  ASSERT_EQ(Box.Texte.size(), 1u) << "the death was not reported";
  EXPECT_TRUE(Box.SperreWarFrei) << "the closing copy kept its guard while its box was open";
  EXPECT_TRUE(Box.Erste) << "the start is no first copy";
  EXPECT_TRUE(Box.Besitzt) << "the start does not own the guard";
  EXPECT_EQ(Antworten, 1) << "only the request the dying watcher took is answered";
  EXPECT_EQ(Naehte.Angelegt, 1) << "a closing copy made a replacement";
  RegDeleteTreeW(HKEY_CURRENT_USER, Postfach.c_str());
}

// A copy whose watcher died before its close and whose replacement could not be made runs on
// without a watcher and without its guard; its close then has no watcher to stop, and ends as
// any other: Run returns, and nothing more is reported than the two errors.
void OhneErsatz(const char* AName, void*) {
  const std::string Name(AName);
  if (Name == "Waechter.Genommen") throw std::runtime_error("Der W\xC3\xA4" "chter ist gestorben");
  if (Name == "Waechter.Anlegen" && gTod) {
    if (++gTod->Angelegt > 1) throw std::runtime_error("Kein Thread f\xC3\xBCr den W\xC3\xA4" "chter");
  }
}

TEST(Schluss, ACopyWhoseWatcherCouldNotBeReplacedStillCloses) {
  AlteSchlussNachrichtVerwerfen();
  const std::wstring Postfach = kName + L"OhneErsatz";
  RegDeleteTreeW(HKEY_CURRENT_USER, Postfach.c_str());
  TodBeimSchluss Naehte;
  FehlerBox Box;
  bool Frei = false;
  {
    TApplication Anwendung(kKlasse);
    Anwendung.OnException = {&Box, &FehlerBox::Melden};
    TKopieForm* Form = nullptr;
    Anwendung.CreateForm(Form);
    ASSERT_NE(Form->Handle(), nullptr);
    {
      TSperrRahmen Sperre(UniqueKernelHandle(CreateMutexW(nullptr, TRUE, Postfach.c_str())));
      gTod = &Naehte;
      NahtHaken().store(&OhneErsatz);
      struct HakenAus {
        ~HakenAus() {
          NahtHaken().store(nullptr);
          gTod = nullptr;
        }
      } AmEnde;
      const TWaechterRahmen Waechter(Form->Handle(), Sperre, Postfach);
      ASSERT_TRUE(WriteRegistrySettings(Postfach, TRegistrySettings::rsSetFocus(L"")));
      ASSERT_TRUE(testhilfen::WaitUntil([&] { return Box.Texte.size() == 2; })) << Box.Texte.size() << " errors";
      Frei = testhilfen::SperreFrei(Postfach);
      PostMessageW(Form->Handle(), WM_CLOSE, 0, 0);
      Anwendung.Run();
    }
    Anwendung.OnException = {};
  }
  EXPECT_EQ(Naehte.Angelegt, 2);
  EXPECT_TRUE(Frei) << "the copy kept its guard with no watcher";
  EXPECT_EQ(Box.Texte, (std::vector<std::wstring>{L"Der W\u00e4chter ist gestorben", L"Kein Thread f\u00fcr den W\u00e4chter"}));
  RegDeleteTreeW(HKEY_CURRENT_USER, Postfach.c_str());
}

// A WM_QUIT that the application's loop takes (another part of the process posted it, or a
// nested loop passed it on) ends the application as its Terminate does: the watcher's frame
// hears of it once, before Run returns, whichever loop took it.
TEST(Schluss, AQuitTheLoopTakesTellsOnTerminateOnce) {
  struct Zaehler {
    void Ende(TObject*) { ++Mal; }
    int Mal = 0;
  };
  const struct {
    const char* Wo;
    void (*Nehmen)(TApplication&);
  } Faelle[] = {
      {"Run", [](TApplication& A) { A.Run(); }},
      {"ProcessMessages", [](TApplication& A) { A.ProcessMessages(); }},
  };
  for (const auto& f : Faelle) {
    AlteSchlussNachrichtVerwerfen();
    Zaehler Gehoert;
    {
      TApplication Anwendung(kKlasse);
      Anwendung.OnTerminate = {&Gehoert, &Zaehler::Ende};
      PostQuitMessage(0);
      f.Nehmen(Anwendung);
      EXPECT_TRUE(Anwendung.Terminated()) << f.Wo;
      // The quit is handed on for the loops further out; it tells nobody a second time.
      MSG Weiter;
      EXPECT_TRUE(PeekMessageW(&Weiter, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << f.Wo << ": the quit was not handed on";
      Anwendung.ProcessMessages();
      Anwendung.OnTerminate = {};
    }
    EXPECT_EQ(Gehoert.Mal, 1) << f.Wo;
  }
  AlteSchlussNachrichtVerwerfen();
}

// An error reported after the close was accepted (a watcher's death seen while the close waits
// for it, a form's end) still shows its box until the user answers it: the quit that ended Run
// waits in the queue, and the box's own loop must not take it. The quit stays for the loops
// further out.
TEST(Schluss, AnErrorBoxAfterTheAcceptedCloseWaitsForTheUser) {
  AlteSchlussNachrichtVerwerfen();
  TApplication Anwendung(kKlasse);
  Anwendung.Terminate();
  const DWORD Faden = GetCurrentThreadId();
  std::atomic<bool> Geblieben{false};
  std::thread Nutzer([&] {
    const auto Box = [&] {
      HWND Gefunden = nullptr;
      EnumThreadWindows(
          Faden,
          [](HWND AFenster, LPARAM AGefunden) {
            wchar_t Klasse[16]{};
            GetClassNameW(AFenster, Klasse, 16);
            if (std::wstring(Klasse) != L"#32770" || !IsWindowVisible(AFenster)) return TRUE;
            *reinterpret_cast<HWND*>(AGefunden) = AFenster;
            return FALSE;
          },
          reinterpret_cast<LPARAM>(&Gefunden));
      return Gefunden;
    };
    HWND Fenster = nullptr;
    if (!testhilfen::WaitUntil([&] { return (Fenster = Box()) != nullptr; }, std::chrono::seconds(30))) return;
    // It must last, not flash up: still there over a short span, then the user answers it.
    bool Da = true;
    for (int i = 0; i < 20 && Da; ++i) {
      Sleep(25);
      Da = IsWindow(Fenster) && IsWindowVisible(Fenster);
    }
    Geblieben = Da;
    PostMessageW(Fenster, WM_COMMAND, IDOK, 0);
  });
  try {
    throw std::runtime_error("Fehler beim Schliessen");
  } catch (const std::exception& E) {
    Anwendung.HandleException(E);
  }
  Nutzer.join();
  EXPECT_TRUE(Geblieben) << "the error box did not stay until it was answered";
  MSG Weiter;
  EXPECT_TRUE(PeekMessageW(&Weiter, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "the quit was taken by the box";
  AlteSchlussNachrichtVerwerfen();
}

}  // namespace

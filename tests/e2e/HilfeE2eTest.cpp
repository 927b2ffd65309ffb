// The Help menu driven by keys: the items follow the files beside the program, the information
// box, the hand-off to the updater (and its error box), and the change history in WordPad.
// The program runs as a copy in a scratch directory, so the files beside it are the test's.
#include "e2e/Treiber.h"
#include "komponenten/Handles.h"
#include "testhilfen/Win32Hilfen.h"

#include <gtest/gtest.h>
#include <shellapi.h>
#include <shlobj.h>

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace e2e;

// One item of an open menu as the picture shows it: its pixels in menu-text and grey-text
// colour, and whether it is the highlighted one.
struct Zeile {
  int Text = 0;
  int Grau = 0;
  bool Hervorgehoben = false;
  std::map<DWORD, int> Farben;  // the band's ink colours, shown when an item reads wrong
  bool Enabled() const { return Hervorgehoben || Text > 0; }
  bool Greyed() const { return !Hervorgehoben && Text == 0 && Grau > 0; }
};

using testhilfen::FakeViewer;
using testhilfen::ReadBytes;

std::wstring FromUtf8(const std::string& ABytes) {
  std::wstring Text(ABytes.size(), L'\0');
  Text.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, ABytes.data(), static_cast<int>(ABytes.size()),
                                                           Text.data(), static_cast<int>(Text.size()))));
  return Text;
}

std::string ToAcp(const std::wstring& AText) {
  std::string Bytes(AText.size() * 4, '\0');
  Bytes.resize(static_cast<std::size_t>(WideCharToMultiByte(CP_ACP, 0, AText.data(), static_cast<int>(AText.size()),
                                                            Bytes.data(), static_cast<int>(Bytes.size()), nullptr,
                                                            nullptr)));
  return Bytes;
}

std::vector<std::wstring> Arguments(const std::wstring& ACommandLine) {
  std::vector<std::wstring> Args;
  int Count = 0;
  LPWSTR* List = CommandLineToArgvW(ACommandLine.c_str(), &Count);
  for (int i = 0; List && i < Count; ++i) Args.emplace_back(List[i]);
  LocalFree(List);
  return Args;
}

std::vector<std::wstring> SplitLines(const std::wstring& AText) {
  std::vector<std::wstring> Lines;
  std::wstring Line;
  for (std::size_t i = 0; i < AText.size(); ++i) {
    if (AText[i] == L'\r' && i + 1 < AText.size() && AText[i + 1] == L'\n') continue;
    if (AText[i] == L'\n' || AText[i] == L'\r') {
      Lines.push_back(Line);
      Line.clear();
    } else {
      Line += AText[i];
    }
  }
  Lines.push_back(Line);
  return Lines;
}

bool SameText(const std::wstring& A, const std::wstring& B) {
  return CompareStringOrdinal(A.c_str(), -1, B.c_str(), -1, TRUE) == CSTR_EQUAL;
}

std::size_t Count(const std::wstring& AText, const std::wstring& APart) {
  std::size_t N = 0;
  for (auto At = AText.find(APart); At != std::wstring::npos; At = AText.find(APart, At + 1)) ++N;
  return N;
}

// A picture of a window as it is on the screen, row by row, as 0x00RRGGBB values.
struct Bild {
  int Breite = 0, Hoehe = 0;
  std::vector<DWORD> Punkte;
  DWORD At(int AX, int AY) const { return Punkte[static_cast<std::size_t>(AY * Breite + AX)]; }
};

Bild Aufnahme(HWND AWindow) {
  RECT R{};
  GetWindowRect(AWindow, &R);
  Bild B;
  B.Breite = R.right - R.left;
  B.Hoehe = R.bottom - R.top;
  if (B.Breite <= 0 || B.Hoehe <= 0) return {};
  const UniqueScreenDc Screen(GetDC(nullptr));
  const UniqueMemoryDc Memory(CreateCompatibleDC(Screen.get()));
  BITMAPINFO Info{};
  Info.bmiHeader.biSize = sizeof Info.bmiHeader;
  Info.bmiHeader.biWidth = B.Breite;
  Info.bmiHeader.biHeight = -B.Hoehe;  // top row first
  Info.bmiHeader.biPlanes = 1;
  Info.bmiHeader.biBitCount = 32;
  void* Bits = nullptr;
  const UniqueHbitmap Bitmap(CreateDIBSection(Screen.get(), &Info, DIB_RGB_COLORS, &Bits, nullptr, 0));
  if (Bitmap) {
    HGDIOBJ Old = SelectObject(Memory.get(), Bitmap.get());
    BitBlt(Memory.get(), 0, 0, B.Breite, B.Hoehe, Screen.get(), R.left, R.top, SRCCOPY);
    SelectObject(Memory.get(), Old);
    const auto* P = static_cast<const DWORD*>(Bits);
    for (int i = 0; i < B.Breite * B.Hoehe; ++i) B.Punkte.push_back(P[i] & 0xFFFFFF);
  }
  return B;
}

DWORD AsPixel(COLORREF AColor) {
  return (static_cast<DWORD>(GetRValue(AColor)) << 16) | (static_cast<DWORD>(GetGValue(AColor)) << 8) | GetBValue(AColor);
}

class Hilfe : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(ProgramPath().empty()) << "DADOMAT_EXE is not set";
    ASSERT_TRUE(CopyFileW(ProgramPath().c_str(), Exe.c_str(), FALSE));
    // The hand-off file names the font; start from the default one.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Dadomat");
  }

  void TearDown() override {
    if (Main && IsWindow(Main)) PostMessageW(Main, WM_CLOSE, 0, 0);
    if (Main) {
      const auto Code = Program.WaitForExit();
      EXPECT_EQ(Code, std::optional<DWORD>(0));
      if (!Code) {
        for (HWND W : Program.TopLevelWindows())
          std::printf("left: %ls [%ls] visible %d\n", ClassName(W).c_str(), WindowText(W).c_str(), IsWindowVisible(W));
      }
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Dadomat");
  }

  void Start(std::vector<std::pair<std::wstring, std::wstring>> AEnv = {}) {
    AEnv.emplace_back(L"DADOMAT_FAKE_LOG", Log);
    ASSERT_TRUE(Program.Start(StartOptions{Dir.Path(), AEnv, Exe, L""}));
    Main = Program.WaitForWindow();
    ASSERT_TRUE(Main) << "no main window";
    ASSERT_TRUE(BringToFront(Main));
    // Keys go in only once the window is up: header written and the focus in the result area.
    // A menu opened while the start still moves the focus would be closed again by it.
    ASSERT_TRUE(WaitUntil([&] { return ResultLines(Main).size() == 1; })) << "no header";
    ASSERT_TRUE(WaitUntil([&] { return FocusedControl(Main) == ResultArea(Main); })) << "no focus in the result area";
  }

  void Beside(const std::wstring& AName) {
    if (AName == L"Erneuerer.exe") {
      ASSERT_TRUE(CopyFileW(FakeViewer().c_str(), Dir.File(AName).c_str(), FALSE));
    } else {
      const char Text[] = "Version 1.00\r\n";
      ASSERT_TRUE(WriteBytes(Dir.File(AName), Text, sizeof Text - 1));
    }
  }

  HWND OpenPopup() const {
    for (HWND Window : Program.TopLevelWindows()) {
      if (IsWindowVisible(Window) && ClassName(Window) == L"#32768") return Window;
    }
    return nullptr;
  }
  bool MenuOpen() const { return OpenPopup() != nullptr; }

  // Opens the Help menu as a person does, Alt+H, and tells its items from the picture of the
  // open popup: the menu of another process cannot be read under Wine. Each item is a band of
  // rows with ink; an enabled item has menu-text pixels, a greyed one only neutral grey ones.
  // The first item is highlighted when the menu opens by key and counts as enabled.
  std::vector<Zeile> OpenHelpMenu() {
    EXPECT_TRUE(BringToFront(Main));
    const bool Sent = PressKey('H', Alt);
    HWND Popup = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return (Popup = OpenPopup()) != nullptr; }))
        << "the Help menu did not open (Alt+H " << (Sent ? "sent" : "not pressed whole, see above") << "): "
        << WindowState(Program);
    if (!Popup) return {};
    // The popup is drawn after it is shown: wait until its picture has items and holds still.
    Bild B = Aufnahme(Popup);
    WaitUntil([&] {
      const Bild Next = Aufnahme(Popup);
      const bool Still = Next.Punkte == B.Punkte && Zeilen(B).size() >= 5;
      B = Next;
      return Still;
    }, 5s);
    return Zeilen(B);
  }

  static std::vector<Zeile> Zeilen(const Bild& B) {
    const DWORD Text = AsPixel(GetSysColor(COLOR_MENUTEXT));
    // A greyed item is drawn in a neutral grey, but not always in the grey-text colour that
    // this process reads: Wine draws the program's themed menu in 808080 while GetSysColor here
    // says a6a6a6. So any neutral grey that is neither menu text nor background counts.
    const auto Grau = [Text](DWORD P) {
      const DWORD Rot = P >> 16, Gruen = (P >> 8) & 0xFF, Blau = P & 0xFF;
      return Rot == Gruen && Gruen == Blau && P != Text;
    };
    std::vector<Zeile> Items;
    bool InBand = false;
    int Gap = 0;
    // The outer frame (one pixel all round) is left out.
    for (int y = 1; y < B.Hoehe - 1; ++y) {
      int T = 0, G = 0, O = 0;
      std::map<DWORD, int> Farben;
      const DWORD Hintergrund = B.At(1, y);
      for (int x = 1; x < B.Breite - 1; ++x) {
        const DWORD P = B.At(x, y);
        if (P != Hintergrund) ++Farben[P];
        if (P == Text) ++T;
        else if (P != Hintergrund && Grau(P)) ++G;
        else if (P != Hintergrund) ++O;
      }
      if (T + G + O > 0) {
        if (!InBand && (Items.empty() || Gap > 1)) Items.push_back({});
        InBand = true;
        Gap = 0;
        Items.back().Text += T;
        Items.back().Grau += G;
        for (const auto& [Farbe, N] : Farben) Items.back().Farben[Farbe] += N;
        // The highlight fills the row nearly from edge to edge.
        if (O > B.Breite / 2) Items.back().Hervorgehoben = true;
      } else {
        ++Gap;
        if (Gap > 1) InBand = false;
      }
    }
    return Items;
  }

  bool InMenuMode() const {
    GUITHREADINFO Info{};
    Info.cbSize = sizeof Info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(Main, nullptr), &Info) && (Info.flags & GUI_INMENUMODE);
  }

  // Escape closes the popup, a second one leaves the menu bar; the window must be back out of
  // menu mode before the next key.
  void CloseMenu() {
    for (int i = 0; i < 4 && (MenuOpen() || InMenuMode()); ++i) {
      PressKey(VK_ESCAPE);
      WaitUntil([&] { return !MenuOpen() && !InMenuMode(); }, 2s);
    }
    EXPECT_FALSE(MenuOpen() || InMenuMode()) << "the menu stayed open";
  }

  // Alt+H, then the keys that pick the item.
  void Command(std::initializer_list<WORD> AKeys) {
    OpenHelpMenu();
    for (WORD Key : AKeys) PressKey(Key);
  }

  // The first start the fake recorded: its arguments, once it has written them.
  std::vector<std::wstring> RecordedStart() {
    std::wstring Text;
    WaitUntil([&] {
      Text = FromUtf8(ReadBytes(Log));
      return Text.find(L"\ncwd=") != std::wstring::npos;
    });
    const auto Begin = Text.find(L"cmd=");
    if (Begin == std::wstring::npos) return {};
    return Arguments(Text.substr(Begin + 4, Text.find(L'\n', Begin) - Begin - 4));
  }

  ScratchDir Dir;
  std::wstring Exe = Dir.File(L"Dadomat.exe");
  std::wstring Log = Dir.File(L"log.txt");
  Process Program;
  HWND Main = nullptr;
};

// Expected: one letter per item, "e" enabled, "g" greyed.
void ExpectItems(const std::vector<Zeile>& AItems, const std::string& AExpected, const char* AWhen) {
  std::string Seen;
  std::ostringstream Ink;
  for (const auto& Z : AItems) {
    Seen += Z.Greyed() ? 'g' : Z.Enabled() ? 'e' : '?';
    Ink << "\n  item " << Seen.size() << ":" << std::hex;
    for (const auto& [Farbe, N] : Z.Farben) Ink << ' ' << Farbe << '*' << std::dec << N << std::hex;
    Ink << std::dec;
  }
  EXPECT_EQ(Seen, AExpected) << AWhen << std::hex << "\n  menu text " << AsPixel(GetSysColor(COLOR_MENUTEXT))
                             << ", grey text " << AsPixel(GetSysColor(COLOR_GRAYTEXT)) << ", shadow "
                             << AsPixel(GetSysColor(COLOR_BTNSHADOW)) << Ink.str();
}

TEST_F(Hilfe, ItemsFollowTheFilesBesideTheProgramEachTimeTheMenuOpens) {
  Start();
  // Info, Homepage, History (greyed), Mail, Spenden; the update item is not there.
  ExpectItems(OpenHelpMenu(), "eegee", "no files beside the program");
  CloseMenu();

  Beside(L"History.txt");
  Beside(L"Erneuerer.exe");
  ExpectItems(OpenHelpMenu(), "eeeeee", "both files beside the program");
  CloseMenu();

  DeleteFileW(Dir.File(L"History.txt").c_str());
  ExpectItems(OpenHelpMenu(), "eeegee", "the updater alone");
  CloseMenu();

  DeleteFileW(Dir.File(L"Erneuerer.exe").c_str());
  Beside(L"History.txt");
  ExpectItems(OpenHelpMenu(), "eeeee", "the change history alone");
  CloseMenu();
}

TEST_F(Hilfe, InfoShowsThirteenLines) {
  Start();
  Command({'I'});
  const auto Box = WaitForMessageBox(Program.Id());
  ASSERT_TRUE(Box) << "no information box";
  EXPECT_EQ(Box->Caption, L"Informationen");
  const auto Lines = SplitLines(Box->Text);
  ASSERT_EQ(Lines.size(), 13u);
  EXPECT_EQ(Lines[0], L"Dadomat V1.01");
  EXPECT_EQ(Lines[1], L"Dieses Programm simuliert 1 bis 5 Würfel.");
  EXPECT_EQ(Lines[10], L"E-Mail: mail@dadomat.example");
  EXPECT_TRUE(PressOk(*Box));
}

TEST_F(Hilfe, UpdateHandsTheFileToTheUpdater) {
  Beside(L"Erneuerer.exe");
  const std::wstring Temp = Dir.File(L"temp");
  ASSERT_TRUE(CreateDirectoryW(Temp.c_str(), nullptr));
  // A read-only leftover of an earlier run is replaced.
  const std::wstring Cfg = Temp + L"\\Dadomat.cfg";
  ASSERT_TRUE(WriteBytes(Cfg, "alt", 3));
  ASSERT_TRUE(SetFileAttributesW(Cfg.c_str(), FILE_ATTRIBUTE_READONLY));
  const std::wstring Copy = Dir.File(L"gelesen.cfg");
  Start({{L"TMP", Temp}, {L"TEMP", Temp}, {L"DADOMAT_FAKE_COPY", Copy}});

  Command({'A'});
  const auto Args = RecordedStart();
  ASSERT_EQ(Args.size(), 2u) << "the updater was not started";
  EXPECT_TRUE(SameText(Args[0], Dir.File(L"Erneuerer.exe")));
  EXPECT_EQ(Args[1], L"Dadomat.cfg");

  const std::string Expected = "Dadomat V1.01\r\nDadomat V1.01\r\n" + ToAcp(Exe) + "\r\nDadomat\r\n14 Arial\r\n";
  EXPECT_EQ(ReadBytes(Copy), GetACP() == CP_UTF8 ? "\xEF\xBB\xBF" + Expected : Expected)
      << "what the updater read";
  EXPECT_EQ(ReadBytes(Cfg), ReadBytes(Copy));
}

TEST_F(Hilfe, UpdateWithoutAWritableTempDirectoryShowsTheErrorAndStartsNothing) {
  Beside(L"Erneuerer.exe");
  const std::wstring Missing = Dir.File(L"fehlt");
  Start({{L"TMP", Missing}, {L"TEMP", Missing}});

  Command({'A'});
  const auto Box = WaitForMessageBox(Program.Id());
  ASSERT_TRUE(Box) << "no error box";
  EXPECT_EQ(Box->Caption, L"Fehler");
  const auto Lines = SplitLines(Box->Text);
  ASSERT_EQ(Lines.size(), 2u);
  EXPECT_EQ(Lines[0], L"Es ist ein Fehler beim Aktualisieren aufgetreten!");
  EXPECT_EQ(Lines[1], L"Die Datei \"" + Missing + L"\\Dadomat.cfg\" konnte nicht gespeichert werden.");
  EXPECT_TRUE(PressOk(*Box));
  EXPECT_EQ(GetFileAttributesW(Log.c_str()), INVALID_FILE_ATTRIBUTES) << "the updater was started";
}

// The visible window of a viewer showing the change history, waited for; or nullptr.
HWND WaitForViewer() {
  HWND Viewer = nullptr;
  WaitUntil([&] {
    for (HWND W = FindWindowW(nullptr, nullptr); W; W = GetWindow(W, GW_HWNDNEXT)) {
      if (IsWindowVisible(W) && WindowText(W).rfind(L"History.txt - ", 0) == 0) Viewer = W;
    }
    return Viewer != nullptr;
  }, 20s);
  return Viewer;
}

// Asks the viewer to close and ends its process if it does not.
void CloseViewer(HWND AViewer) {
  DWORD ViewerId = 0;
  GetWindowThreadProcessId(AViewer, &ViewerId);
  PostMessageW(AViewer, WM_CLOSE, 0, 0);
  const UniqueKernelHandle ViewerProcess(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, ViewerId));
  if (ViewerProcess && WaitForSingleObject(ViewerProcess.get(), 10000) != WAIT_OBJECT_0) {
    TerminateProcess(ViewerProcess.get(), 1);
  }
}

// The system's own WordPad. Under Wine its title reads "<file> - Wine Wordpad", which none of
// the titles looked for matches, so Wine's WordPad is only ever started, never activated.
TEST_F(Hilfe, HistoryOpensInTheSystemsWordPad) {
  Beside(L"History.txt");
  Start();
  Command({VK_DOWN, VK_DOWN, VK_RETURN});
  const HWND Viewer = WaitForViewer();
  ASSERT_TRUE(Viewer) << "no viewer window";
  const std::wstring Title = WindowText(Viewer);
  EXPECT_NE(Title.find(L"ordpad"), std::wstring::npos);
  CloseViewer(Viewer);
  std::printf("viewer title: %ls\n", Title.c_str());
}

// Moves a file of the prefix out of the way for the life of the object.
class Beiseite {
public:
  explicit Beiseite(std::wstring APath) : FPath(std::move(APath)) {
    FMoved = MoveFileExW(FPath.c_str(), (FPath + L".beiseite").c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
  }
  ~Beiseite() {
    if (FMoved) MoveFileExW((FPath + L".beiseite").c_str(), FPath.c_str(), MOVEFILE_REPLACE_EXISTING);
  }
  Beiseite(const Beiseite&) = delete;
  Beiseite& operator=(const Beiseite&) = delete;

private:
  std::wstring FPath;
  bool FMoved = false;
};

std::wstring NativeProgramFiles() {
  wchar_t Dir[MAX_PATH] = L"";
  UniqueHkey Key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", 0,
                    KEY_QUERY_VALUE | KEY_WOW64_64KEY, Key.put()) == ERROR_SUCCESS) {
    DWORD Size = sizeof Dir;
    RegGetValueW(Key.get(), nullptr, L"ProgramFilesDir", RRF_RT_REG_SZ, nullptr, Dir, &Size);
  }
  return Dir;
}

std::wstring ImageOf(DWORD AProcessId) {
  std::wstring Image;
  const UniqueKernelHandle Process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, AProcessId));
  wchar_t Path[MAX_PATH] = L"";
  DWORD Size = MAX_PATH;
  if (Process && QueryFullProcessImageNameW(Process.get(), 0, Path, &Size)) Image.assign(Path, Size);
  return Image;
}

// WordPad where the fixed place, the accessories below the process's own program-files folder,
// has none. A 32-bit program on 64-bit Windows sees "Program Files (x86)" there, and with that
// WordPad out of the way only the registry's 64-bit view of the program-files folder leads to the
// native one: the 32-bit view would name the x86 folder again. The x86_64 build finds the native
// one at its fixed place.
TEST_F(Hilfe, HistoryFindsTheNativeWordPadWhenTheFixedPlaceHasNone) {
  const std::wstring Native = NativeProgramFiles();
  ASSERT_FALSE(Native.empty());
  const std::wstring Expected = Native + L"\\Windows NT\\Accessories\\wordpad.exe";
  ASSERT_NE(GetFileAttributesW(Expected.c_str()), INVALID_FILE_ATTRIBUTES) << "no native WordPad in this prefix";
  wchar_t X86[MAX_PATH] = L"";
  ExpandEnvironmentStringsW(L"%ProgramFiles(x86)%\\Windows NT\\Accessories\\wordpad.exe", X86, MAX_PATH);
  const Beiseite Aside(X86);
  Beside(L"History.txt");
  Start();

  Command({VK_DOWN, VK_DOWN, VK_RETURN});
  const HWND Viewer = WaitForViewer();
  ASSERT_TRUE(Viewer) << "no viewer window";
  DWORD ViewerId = 0;
  GetWindowThreadProcessId(Viewer, &ViewerId);
  const std::wstring Image = ImageOf(ViewerId);
  EXPECT_TRUE(SameText(Image, Expected)) << "started: " << Utf8(Image) << ", title " << Utf8(WindowText(Viewer));
  CloseViewer(Viewer);
}

// A viewer window that already shows the file is brought to the front instead of a start.
// The viewer here is the fake, started by the test with the title WordPad gives the file.
TEST_F(Hilfe, HistoryActivatesTheOpenViewerInsteadOfStartingAnother) {
  Beside(L"History.txt");
  const std::wstring Event = L"DadomatHilfeE2e" + std::to_wstring(GetCurrentProcessId());
  const UniqueKernelHandle Release(CreateEventW(nullptr, TRUE, FALSE, Event.c_str()));
  ASSERT_TRUE(Release);
  Process Viewer;
  ASSERT_TRUE(Viewer.Start(StartOptions{Dir.Path(),
                                        {{L"DADOMAT_FAKE_LOG", Log},
                                         {L"DADOMAT_FAKE_HOLD", Event},
                                         {L"DADOMAT_FAKE_TITLE", L"History.txt - WordPad"}},
                                        FakeViewer(),
                                        L""}));
  const HWND Window = Viewer.WaitForWindow(L"History.txt - WordPad");
  ASSERT_TRUE(Window);
  Start();

  Command({VK_DOWN, VK_DOWN, VK_RETURN});
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == Window; })) << "the viewer was not brought forward";
  SetEvent(Release.get());
  EXPECT_TRUE(Viewer.WaitForExit().has_value());
  EXPECT_EQ(Count(FromUtf8(ReadBytes(Log)), L"cmd="), 1u) << "another viewer was started";
  EXPECT_EQ(FindWindowW(nullptr, L"History.txt - Wine Wordpad"), nullptr) << "WordPad was started";
}

// The maker's pages and the mail form go to the shell. For the test, the handlers of https and
// mailto in the classes root are the fake, so the test sees exactly what the shell was given;
// the prefix's own handlers are put back afterwards.
class ShellHandlers {
public:
  explicit ShellHandlers(const std::wstring& ACommand) {
    for (const wchar_t* Scheme : {L"https", L"mailto"}) {
      const std::wstring Key = std::wstring(Scheme) + L"\\shell\\open\\command";
      wchar_t Old[2048] = L"";
      DWORD Size = sizeof Old;
      const bool Had = RegGetValueW(HKEY_CLASSES_ROOT, Key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, Old, &Size) == ERROR_SUCCESS;
      FSaved.push_back({Key, Had ? std::optional<std::wstring>(Old) : std::nullopt});
      RegSetKeyValueW(HKEY_CLASSES_ROOT, Scheme, L"URL Protocol", REG_SZ, L"", sizeof(wchar_t));
      FSet = RegSetKeyValueW(HKEY_CLASSES_ROOT, Key.c_str(), nullptr, REG_SZ, ACommand.c_str(),
                             static_cast<DWORD>((ACommand.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS && FSet;
    }
  }
  ~ShellHandlers() {
    for (const auto& [Key, Value] : FSaved) {
      if (Value)
        RegSetKeyValueW(HKEY_CLASSES_ROOT, Key.c_str(), nullptr, REG_SZ, Value->c_str(),
                        static_cast<DWORD>((Value->size() + 1) * sizeof(wchar_t)));
      else
        RegDeleteKeyValueW(HKEY_CLASSES_ROOT, Key.c_str(), nullptr);
    }
  }
  bool Set() const { return FSet; }

private:
  std::vector<std::pair<std::wstring, std::optional<std::wstring>>> FSaved;
  bool FSet = true;
};

TEST_F(Hilfe, ShellCommandsHandTheMakersAddressesToTheShell) {
  const ShellHandlers Handlers(L"\"" + FakeViewer() + L"\" \"%1\"");
  ASSERT_TRUE(Handlers.Set());
  struct Row {
    WORD Key;
    const wchar_t* Address;
  };
  const Row Rows[] = {
      {'P', L"https://www.dadomat.example"},
      {'M', L"mailto:mail@dadomat.example?subject=Dadomat V1.01"},
      {'S', L"https://www.dadomat.example/spenden.htm"},
  };
  Start();
  for (const Row& R : Rows) {
    DeleteFileW(Log.c_str());
    ASSERT_TRUE(BringToFront(Main));
    Command({R.Key});
    const auto Args = RecordedStart();
    ASSERT_EQ(Args.size(), 2u) << "nothing was opened for menu key " << static_cast<char>(R.Key);
    EXPECT_EQ(Args[1], R.Address) << "menu key " << static_cast<char>(R.Key);
  }
}

}  // namespace

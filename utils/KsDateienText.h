#pragma once
// Path and command-line rules of the viewer launcher: window-free, so they are tested on the
// host. Paths are Windows paths with "\" as the delimiter.
#include <array>
#include <functional>
#include <string>

namespace utils {

// Does this path name an existing file (not a directory)? Injected so that the search rules
// can run against a table of files instead of a disk.
using ExistsAsFileFn = std::function<bool(const std::wstring&)>;

// Encloses Text in double quotes, doubling the quotes inside, when it holds a blank (U+0020).
// Tabs do not count: the command line only ever splits our arguments at blanks.
std::wstring QuoteIfSpaced(const std::wstring& Text);

// Appends "\" unless Text already ends with one; an empty text becomes "\".
std::wstring WithDelimiter(const std::wstring& Text);

// Everything after the last "\" or ":".
std::wstring FileNamePart(const std::wstring& Path);

// Everything up to and including the last "\" or ":"; empty when there is neither.
std::wstring DirectoryPart(const std::wstring& Path);

// A path that names one place whatever the current directory and drive: a drive letter
// followed by ":\", or a UNC/device path starting with "\\".
bool IsAbsolutePath(const std::wstring& Path);

// Looks for Name along a ";"-separated list of directories, left to right, and returns the
// first candidate that exists as a file, or empty. Only absolute entries are searched: the
// current directory and relative entries are skipped, so a program planted there never runs.
std::wstring SearchDirectoryList(const std::wstring& Name, const std::wstring& List,
                                 const ExistsAsFileFn& Exists);

// The list along which "WordPad.exe" is searched when the fixed place misses: the 32-bit
// accessories, the search path, and the German and English accessories folders below the
// native program-files directory PF (empty PF leaves relative entries, which are skipped).
std::wstring WordPadSearchList(const std::wstring& PathEnv, const std::wstring& PF);

// The window titles under which WordPad or Notepad show a file called Name, in the order they
// are looked for.
std::array<std::wstring, 3> ViewerTitles(const std::wstring& Name);

// Command line of a started viewer: program, file, parameters, separated by blanks; with
// empty Parameters it ends in a blank.
std::wstring RunCommandLine(const std::wstring& Program, const std::wstring& FileName,
                            const std::wstring& Parameters);

// What the viewer search reads from the process: environment values ("" when unset) and the
// native program-files directory, asked for only when the fixed WordPad place misses.
struct ViewerEnvironment {
  std::wstring SystemRoot;
  std::wstring ProgramFiles;
  std::wstring Path;
  std::function<std::wstring()> ProgramFilesDir;
};

struct ViewerPaths {
  std::wstring WordPad;  // empty when not found
  std::wstring Notepad;  // empty when not found
};

// Both viewer candidates, Notepad first, from the fixed places and then the search lists.
ViewerPaths FindViewers(const ViewerEnvironment& Env, const ExistsAsFileFn& Exists);

}  // namespace utils

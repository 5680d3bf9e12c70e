#pragma once
// The programs where the indicator stays away: executable file names ("mstsc.exe"), kept in the
// store as one string with '|' between them. Names compare without regard to case, as the file
// system does. Plain C++, so that the parsing and the limits are tested natively.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The store's reader gives up on a value longer than 1000 characters and on every value after
// it: the joined list never grows past this.
inline constexpr size_t kProgramListMaxLength = 999;

using ProgramList = std::vector<std::wstring>;

// The names of a stored list in their order: blanks around each name trimmed, a path cut to its
// file name, empty items and repeats (in any case) dropped. Never fails.
ProgramList ParseProgramList(std::wstring_view stored);
// The names with '|' between them.
std::wstring JoinProgramList(const ProgramList& names);

// The file name at the end of a path ("C:\Tools\App.exe" gives "App.exe"); the whole text when
// it has no separator.
std::wstring_view ProgramFileName(std::wstring_view path);

// What the user typed as a program name: trimmed and cut to its file name. Empty when nothing is
// left or the rest holds a character no file name can hold ('|' among them).
std::wstring NormalizeProgramName(std::wstring_view typed);

// Whether the two names are the same program name (without regard to case).
bool SameProgramName(std::wstring_view a, std::wstring_view b);
// Whether `name` (a file name or a whole path) is in the list.
bool ContainsProgram(const ProgramList& names, std::wstring_view name);

enum class AddProgramResult { Added, AlreadyListed, Invalid, TooLong };
// Adds what the user typed or chose, normalised, at the end, unless it is not a name, is listed
// already or would make the joined list longer than `maxLength`; the list is then unchanged.
AddProgramResult AddProgram(ProgramList& names, std::wstring_view typed,
                            size_t maxLength = kProgramListMaxLength);

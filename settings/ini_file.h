#pragma once
// The INI form of the settings: "name = value" lines, read tolerantly, written normalised.
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "settings/text_file.h"

// Value names compare ordinally, UTF-16 unit by unit, so they are case-sensitive.
using ValueMap = std::map<std::wstring, std::wstring>;

// A line's name and value, or nothing for lines that hold no setting (empty, a section header,
// no "="). Spaces (U+0020 only) around the name and the value are removed.
std::optional<std::pair<std::wstring, std::wstring>> ParseIniLine(const std::wstring& line);

// Reads every line of an open reader into `values` (a name already present keeps its value) and
// closes the file. Throws CTextFileException on a read error; what was read stays in `values`.
void ReadIniValues(CTextFileReader& reader, ValueMap& values);

// How reading the INI file at `path` went.
enum class IniLoad {
    NotOpened,  // missing, or locked against reading: not the store's file this run
    Read,       // read to its end
    Failed,     // opened, but reading failed part-way: `values` holds only what came before
};
// Opens the file and reads it with ReadIniValues; a read error is reported, not thrown.
IniLoad LoadIniFile(const std::wstring& path, ValueMap& values);

// Writes every entry as "name = value" CR LF, in map order.
void WriteIniValues(CTextFileWriter& writer, const ValueMap& values);

// Rewrites the file at `path` from `values` in UTF-8 with byte-order mark. The new content goes
// to a temporary file beside it, which takes the old file's place only once it was written
// whole, so a failure at any point leaves the old file exactly as it was and no temporary file
// behind. A read-only or locked file is left alone. Returns true when the file was replaced.
bool SaveIniFile(const std::wstring& path, const ValueMap& values);

// The name of the temporary file SaveIniFile writes first.
std::wstring IniTempPath(const std::wstring& path);

/*
 * Loading passes each line through ParseIniLine into the map; saving writes the map to a temporary
 * file and moves that over the target. Read and write errors travel as CTextFileException up to
 * LoadIniFile and SaveIniFile, which turn them into results.
 */
#include "settings/ini_file.h"

#include "settings/code_page.h"

namespace {

std::wstring TrimSpaces(const std::wstring& text) {
    size_t first = text.find_first_not_of(L' ');
    // Empty or only spaces: going on would call substr at npos, which throws.
    if (first == std::wstring::npos) return {};
    size_t last = text.find_last_not_of(L' ');
    return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<std::pair<std::wstring, std::wstring>> ParseIniLine(const std::wstring& line) {
    if (line.empty() || line[0] == L'[') return std::nullopt;
    // The first "=" splits the line, so "a = b=c" gives the name "a" and the value "b=c".
    size_t equals = line.find(L'=');
    if (equals == std::wstring::npos) return std::nullopt;
    return std::make_pair(TrimSpaces(line.substr(0, equals)), TrimSpaces(line.substr(equals + 1)));
}

void ReadIniValues(CTextFileReader& reader, ValueMap& values) {
    std::wstring line;
    std::string bytes;
    while (!reader.IsEof()) {
        // ANSI lines arrive as bytes and are converted here with the reader's code page; other
        // encodings arrive as wide text.
        if (reader.GetEncoding() == CTextFile::ENCODING_ANSI) {
            if (!reader.ReadLineA(bytes)) break;
            line = AnsiToWide(bytes, reader.GetCodePage());
        } else if (!reader.ReadLine(line)) {
            break;
        }
        // insert does not overwrite, so the first of two lines with the same name wins.
        if (auto entry = ParseIniLine(line)) values.insert(std::move(*entry));
    }
    reader.Close();
}

IniLoad LoadIniFile(const std::wstring& path, ValueMap& values) {
    try {
        CTextFileReader reader(path);
        if (!reader.IsOpen()) return IniLoad::NotOpened;
        ReadIniValues(reader, values);
        return IniLoad::Read;
    } catch (const CTextFileException&) {
        // Only a file that opened can fail to read (detecting its encoding reads too).
        return IniLoad::Failed;
    }
}

void WriteIniValues(CTextFileWriter& writer, const ValueMap& values) {
    for (const auto& [name, value] : values) {
        writer.WriteString(name.c_str());
        writer.WriteString(L" = ");
        writer.WriteString(value.c_str());
        writer.WriteNewLine();
    }
}

std::wstring IniTempPath(const std::wstring& path) { return path + L".tmp"; }

bool SaveIniFile(const std::wstring& path, const ValueMap& values) {
    // Asked first because replacing a file by renaming can succeed even where the file itself is
    // read-only, as on POSIX.
    if (fileio::IsReadOnly(path)) return false;
    const std::wstring temp = IniTempPath(path);
    try {
        CTextFileWriter writer(temp, CTextFile::ENCODING_UTF8);
        if (!writer.IsOpen()) return false;
        WriteIniValues(writer, values);
        // The content must be on disk before the rename, or a crash could leave the target's name
        // on unwritten data. The file is then closed because Windows does not move one that is
        // open without sharing.
        writer.Sync();
        writer.Close();
    } catch (const CTextFileException&) {
        fileio::Remove(temp);
        return false;
    }
    if (fileio::MoveOver(temp, path)) return true;
    fileio::Remove(temp);
    return false;
}

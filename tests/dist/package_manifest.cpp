/*
 * Builds a map from path to owners out of a tab-separated list, and supplies the small readers the
 * package tests use. LoadPackageFiles reads both inputs whole, collects the names from the flag
 * table first, then goes through the list and writes each placeholder row out once per name. No
 * state is kept between calls, and failure travels as an empty optional.
 */
#include "tests/dist/package_manifest.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace dist {
namespace {

constexpr char kNamePlaceholder[] = "<NAME>";

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string> Split(const std::string& text, char separator) {
    // An empty text gives no parts, and a separator at the end adds none, so an empty owners
    // column becomes an empty list. "a,,b" does keep its empty middle part.
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);) parts.push_back(Trim(part));
    return parts;
}

}  // namespace

std::optional<std::string> ReadFileBytes(const std::wstring& path) {
    // Binary mode keeps CR LF pairs as they are; the line end test depends on seeing them.
    std::ifstream file(path.c_str(), std::ios::binary);
    if (!file) return std::nullopt;
    return std::string{std::istreambuf_iterator<char>(file), {}};
}

std::optional<std::map<std::string, PackageFile>> LoadPackageFiles(const std::wstring& manifest,
                                                                   const std::wstring& flagTable) {
    const auto table = ReadFileBytes(flagTable);
    const auto text = ReadFileBytes(manifest);
    if (!table || !text) return std::nullopt;

    // Rows start with the abbreviated name in capitals; everything else is a header or comment.
    std::vector<std::string> names;
    std::istringstream rows(*table);
    for (std::string row; std::getline(rows, row);) {
        const auto comma = row.find(',');
        if (comma == std::string::npos || comma == 0) continue;
        const std::string name = row.substr(0, comma);
        if (name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos)
            names.push_back(name);
    }

    std::map<std::string, PackageFile> files;
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);) {
        if (Trim(line).empty() || line[0] == '#') continue;
        const auto columns = Split(line, '\t');
        if (columns.size() < 2) return std::nullopt;
        // The third column may be left out; the file then counts as part of the zip.
        PackageFile file{Split(columns[1], ','), columns.size() > 2 && columns[2] == "installer"};
        const auto placeholder = columns[0].find(kNamePlaceholder);
        if (placeholder == std::string::npos) {
            files[columns[0]] = file;
            continue;
        }
        for (const auto& name : names) {
            std::string path = columns[0];
            // Each name works on a fresh copy of the path; sizeof counts the closing NUL, so 7 - 1
            // = 6 characters are replaced.
            files[path.replace(placeholder, sizeof kNamePlaceholder - 1, name)] = file;
        }
    }
    return files;
}

std::set<std::string> NoticeHeadings(const std::string& notices) {
    std::set<std::string> headings;
    std::istringstream lines(notices);
    for (std::string line; std::getline(lines, line);) {
        line = Trim(line);
        // "== ==" passes both the prefix and the suffix test by sharing its blank; the length
        // check keeps it out. "== zlib ==" has 10 characters, so 4 are taken from position 3.
        if (line.size() > 6 && line.starts_with("== ") && line.ends_with(" =="))
            headings.insert(line.substr(3, line.size() - 6));
    }
    return headings;
}

std::wstring BelowFolder(const std::wstring& folder, const std::string& path) {
    std::wstring result = folder;
    for (char c : path) result += c == '/' ? L'\\' : static_cast<wchar_t>(c);
    // The separator goes in last, at the old end of the folder: "C:\xIcons\a.txt" becomes
    // "C:\x\Icons\a.txt" for the folder "C:\x".
    return result.insert(folder.size(), L"\\");
}

}  // namespace dist

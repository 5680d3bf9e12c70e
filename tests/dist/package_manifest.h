#pragma once
// What the release is meant to hold: packaging/package-files.txt (every file with whose it is),
// expanded with the flag table, and the section headings of the notices file.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace dist {

struct PackageFile {
    std::vector<std::string> owners;  // "Orvane" or headings in THIRD-PARTY-NOTICES.txt
    bool installerOnly = false;       // put there by the installer, not in the zip
    bool operator==(const PackageFile&) const = default;
};

// Path inside the program folder (forward slashes) to its entry; "<NAME>" in a path stands for
// every abbreviated language name of the flag table. Nothing when a file cannot be read.
std::optional<std::map<std::string, PackageFile>> LoadPackageFiles(const std::wstring& manifest,
                                                                   const std::wstring& flagTable);

// The names of the sections of a notices text (lines "== name ==").
std::set<std::string> NoticeHeadings(const std::string& notices);

// A whole file as bytes; nothing when it cannot be read.
std::optional<std::string> ReadFileBytes(const std::wstring& path);

// A path with forward slashes as the Windows path below `folder` (which ends without a slash).
std::wstring BelowFolder(const std::wstring& folder, const std::string& path);

}  // namespace dist

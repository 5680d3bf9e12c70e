#pragma once
// Where the release under test and its descriptions are (Windows paths of the build's files).
#include <string>

namespace dist {

std::wstring ZipPath();         // out/Orvane-<version>-win64.zip
std::wstring SetupPath();       // out/Orvane-<version>-setup.exe
std::wstring UnpackedFolder();  // the zip's folder "Orvane", unpacked afresh for this test run
std::wstring PackageFilesPath();
std::wstring FlagTablePath();
std::wstring Version();         // such as "1.0.0"

}  // namespace dist

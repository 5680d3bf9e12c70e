#include "tests/dist/dist_paths.h"

#include "tests/e2e/e2e_environment.h"

namespace dist {

std::wstring ZipPath() { return e2e::WindowsPath(ORVANE_DIST_ZIP); }
std::wstring SetupPath() { return e2e::WindowsPath(ORVANE_DIST_SETUP); }
std::wstring UnpackedFolder() { return e2e::WindowsPath(ORVANE_DIST_UNPACKED "/Orvane"); }
std::wstring PackageFilesPath() { return e2e::WindowsPath(ORVANE_DIST_PACKAGE_FILES); }
std::wstring FlagTablePath() { return e2e::WindowsPath(ORVANE_DIST_FLAG_TABLE); }
std::wstring Version() { return L"" ORVANE_DIST_VERSION; }

}  // namespace dist

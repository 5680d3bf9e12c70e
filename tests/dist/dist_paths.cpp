/*
 * Turns the build's ORVANE_DIST_ macros into the values the release tests use, passing each path
 * through HostPath on every call.
 */
#include "tests/dist/dist_paths.h"

#include "tests/e2e/e2e_environment.h"
#include "tests/support/host_path.h"

namespace dist {

std::wstring ZipPath() { return testing_support::HostPath(ORVANE_DIST_ZIP); }
std::wstring SetupPath() { return testing_support::HostPath(ORVANE_DIST_SETUP); }
std::wstring UnpackedFolder() { return testing_support::HostPath(ORVANE_DIST_UNPACKED "/Orvane"); }
std::wstring PackageFilesPath() { return testing_support::HostPath(ORVANE_DIST_PACKAGE_FILES); }
std::wstring FlagTablePath() { return testing_support::HostPath(ORVANE_DIST_FLAG_TABLE); }
// The empty wide literal makes the adjacent narrow one wide.
std::wstring Version() { return L"" ORVANE_DIST_VERSION; }

}  // namespace dist

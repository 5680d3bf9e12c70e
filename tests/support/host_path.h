#pragma once
// Paths the build hands to Windows tests are host (Unix) paths; Wine shows the host's root as
// drive Z:.
#include <string>

namespace testing_support {

std::wstring HostPath(const std::string& unixPath);

}  // namespace testing_support

#pragma once
// Paths the build hands to Windows tests are host (Unix) paths; Wine shows the host's root as
// drive Z:.
#include <string>

namespace testing_support {

std::wstring HostPath(const std::string& unixPath);

// Text for the host side (file lists, messages): UTF-8.
std::string Utf8(const std::wstring& text);

}  // namespace testing_support

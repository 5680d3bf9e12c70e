/*
 * Converts between the host's UTF-8 text and Windows wide strings, and turns a host path into one
 * on drive Z:.
 */
#include "tests/support/host_path.h"

#include <windows.h>

#include <algorithm>

namespace testing_support {

std::wstring HostPath(const std::string& unixPath) {
    std::wstring path(unixPath.size(), L'\0');
    // UTF-16 never needs more units than UTF-8 has bytes, so the first size suffices and is then
    // cut to the count written.
    path.resize(MultiByteToWideChar(CP_UTF8, 0, unixPath.data(), static_cast<int>(unixPath.size()),
                                    path.data(), static_cast<int>(path.size())));
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return L"Z:" + path;
}

std::string Utf8(const std::wstring& text) {
    // Three bytes per UTF-16 unit is the most UTF-8 needs; a surrogate pair takes four for two
    // units.
    std::string result(text.size() * 3, '\0');
    result.resize(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      result.data(), static_cast<int>(result.size()), nullptr, nullptr));
    return result;
}

}  // namespace testing_support

#pragma once
// The names in a zip file's central directory, read the way an unzip tool finds them: from the
// end-of-central-directory record backwards, not by trusting the local headers in front.
#include <optional>
#include <string>
#include <vector>

namespace dist {

// The entries' names in directory order, as stored (forward slashes); nothing when the file
// cannot be read or is no zip.
std::optional<std::vector<std::string>> ReadZipNames(const std::wstring& path);

}  // namespace dist

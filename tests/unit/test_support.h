#pragma once
// Small helpers for tests that work on real files.
#include <filesystem>
#include <string>

namespace testing_support {

using Bytes = std::string;

// A fresh folder below the system's temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // The wide path of a file in the folder.
    std::wstring File(const std::wstring& name) const;

private:
    std::filesystem::path m_path;
};

void WriteBytes(const std::wstring& path, const Bytes& bytes);
Bytes ReadBytes(const std::wstring& path);
bool Exists(const std::wstring& path);

}  // namespace testing_support

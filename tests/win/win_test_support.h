#pragma once
// Helpers for tests that work on the real registry and real files under Wine.
#include <windows.h>

#include <map>
#include <optional>
#include <string>

namespace testing_support {

// A registry key below HKEY_CURRENT_USER that is removed (with its subkeys) before and after.
class ScratchKey {
public:
    explicit ScratchKey(std::wstring path);
    ~ScratchKey();
    ScratchKey(const ScratchKey&) = delete;
    ScratchKey& operator=(const ScratchKey&) = delete;

    const std::wstring& Path() const { return m_path; }
    bool Exists() const;
    void SetString(const std::wstring& name, const std::wstring& text) const;
    void SetDword(const std::wstring& name, DWORD value) const;
    void SetRaw(const std::wstring& name, DWORD type, const void* data, DWORD bytes) const;

    struct Value {
        DWORD type;
        std::wstring text;  // REG_SZ data without its terminator
        bool operator==(const Value&) const = default;
    };
    // Every value of the key, read back through the API.
    std::map<std::wstring, Value> Values() const;
    // Value names in the key's enumeration order.
    std::wstring NameAt(DWORD index) const;

private:
    std::wstring m_path;
};

// The folder (with a trailing backslash) of a 64 KiB file system the test lane mounted, where
// tests can fill the disk for real; nothing when the lane could not mount one.
std::optional<std::wstring> SmallDiskFolder();
// Whether this process's environment has the variable (set by the test lanes' scripts).
bool EnvironmentHas(const wchar_t* name);

// Skips the test for a reason of the machine, unless the lane requires what is missing: under
// make test (ORVANE_TEST_LANE, or the variable `requiredBy` when given) it fails instead.
#define ORVANE_SKIP_UNLESS_REQUIRED(requiredBy, why)                                       \
    do {                                                                                   \
        if (::testing_support::EnvironmentHas(requiredBy)) FAIL() << (why) << " (required here)"; \
        GTEST_SKIP() << (why);                                                             \
    } while (false)

}  // namespace testing_support

/*
 * Reads, writes and deletes one named value of the current user's Run key, type and raw bytes as
 * stored, so a caller can take a copy and later put it back unchanged. Each operation opens the
 * key again.
 */
#include "tests/app/run_value_guard.h"

#include "app/autorun.h"
#include "framework/unique_handle.h"

namespace {

UniqueHkey OpenRunKey() {
    UniqueHkey key;
    RegOpenKeyExW(HKEY_CURRENT_USER, kRunKeyPath, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, key.put());
    return key;
}

}  // namespace

std::optional<RunValue> ReadRunValue() {
    UniqueHkey key = OpenRunKey();
    DWORD type = 0, bytes = 0;
    // Without a buffer the call yields only type and size, which the second call needs.
    if (RegQueryValueExW(key.get(), kRunValueName, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    RunValue value{type, std::vector<BYTE>(bytes)};
    RegQueryValueExW(key.get(), kRunValueName, nullptr, &type, value.data.data(), &bytes);
    return value;
}

void WriteRunValue(const RunValue& value) {
    RegSetValueExW(OpenRunKey().get(), kRunValueName, 0, value.type, value.data.data(),
                   static_cast<DWORD>(value.data.size()));
}

void DeleteRunValue() { RegDeleteValueW(OpenRunKey().get(), kRunValueName); }

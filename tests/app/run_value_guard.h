#pragma once
// Tests that touch the real Run key start without the "Orvane" value and put back whatever value
// they found when they end.
#include <windows.h>

#include <optional>
#include <vector>

struct RunValue {
    DWORD type = 0;
    std::vector<BYTE> data;
};

std::optional<RunValue> ReadRunValue();
void WriteRunValue(const RunValue& value);
void DeleteRunValue();

class RunValueGuard {
public:
    RunValueGuard() : m_saved(ReadRunValue()) { DeleteRunValue(); }
    ~RunValueGuard() {
        DeleteRunValue();
        if (m_saved) WriteRunValue(*m_saved);
    }
    RunValueGuard(const RunValueGuard&) = delete;
    RunValueGuard& operator=(const RunValueGuard&) = delete;

private:
    std::optional<RunValue> m_saved;
};

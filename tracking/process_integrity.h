#pragma once
// The integrity level of the process behind a window, for deciding which routes may find its
// caret (tracking/integrity_level.h).
#include <windows.h>

#include <optional>
#include <vector>

#include "framework/unique_handle.h"
#include "tracking/integrity_level.h"

// The level of the process `process` (opened with PROCESS_QUERY_LIMITED_INFORMATION, which the
// system grants into a process of higher integrity too) from its token; none when the token
// cannot be read.
std::optional<IntegrityLevel> ProcessIntegrityLevel(HANDLE process);
using IntegrityLookup = std::optional<IntegrityLevel> (*)(HANDLE process);

// The levels of the processes whose windows come to be asked, each read once; one per thread.
// A process is kept open while it is remembered, so that its id cannot pass to a new process
// meanwhile; the processes that have ended are let go of when a new one is remembered.
class CProcessIntegrity {
public:
    // `lookup` stands for ProcessIntegrityLevel.
    explicit CProcessIntegrity(IntegrityLookup lookup = ProcessIntegrityLevel);
    CProcessIntegrity(const CProcessIntegrity&) = delete;
    CProcessIntegrity& operator=(const CProcessIntegrity&) = delete;

    CaretRoutes RoutesForProcess(DWORD processId);
    CaretRoutes RoutesForWindow(HWND window);

private:
    struct Known {
        DWORD processId = 0;
        UniqueKernelHandle process;
        std::optional<IntegrityLevel> level;
    };
    std::optional<IntegrityLevel> LevelOf(DWORD processId);

    IntegrityLookup m_lookup;
    std::optional<IntegrityLevel> m_ours;
    std::vector<Known> m_known;
};

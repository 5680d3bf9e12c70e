#include "tracking/process_integrity.h"

#include <algorithm>

namespace {

// Processes in front come and go; this many are remembered at most (the oldest goes first).
constexpr size_t kMaxRemembered = 16;

bool HasEnded(HANDLE process) {
    DWORD code = 0;
    return !GetExitCodeProcess(process, &code) || code != STILL_ACTIVE;
}

}  // namespace

std::optional<IntegrityLevel> ProcessIntegrityLevel(HANDLE process) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return std::nullopt;
    const UniqueKernelHandle owned(token);
    // A label is a SID of one sub-authority; room for any SID.
    alignas(TOKEN_MANDATORY_LABEL) BYTE buffer[sizeof(TOKEN_MANDATORY_LABEL) + SECURITY_MAX_SID_SIZE];
    DWORD length = 0;
    if (!GetTokenInformation(token, TokenIntegrityLevel, buffer, sizeof(buffer), &length))
        return std::nullopt;
    const PSID sid = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer)->Label.Sid;
    if (!sid || !IsValidSid(sid) || *GetSidSubAuthorityCount(sid) == 0) return std::nullopt;
    return *GetSidSubAuthority(sid, *GetSidSubAuthorityCount(sid) - 1u);
}

CProcessIntegrity::CProcessIntegrity(IntegrityLookup lookup)
    : m_lookup(lookup), m_ours(lookup(GetCurrentProcess())) {}

CaretRoutes CProcessIntegrity::RoutesForProcess(DWORD processId) {
    // Without a level of our own there is nothing to compare with: every route stays open.
    if (!m_ours || !processId) return {};
    return RoutesAcross(LevelOf(processId), m_ours);
}

CaretRoutes CProcessIntegrity::RoutesForWindow(HWND window) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    return RoutesForProcess(processId);
}

std::optional<IntegrityLevel> CProcessIntegrity::LevelOf(DWORD processId) {
    const auto known = std::find_if(m_known.begin(), m_known.end(),
                                    [&](const Known& k) { return k.processId == processId; });
    if (known != m_known.end()) return known->level;
    // A process that cannot be opened is not remembered: it holds no id of its own for us.
    UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process) return std::nullopt;
    std::erase_if(m_known, [](const Known& k) { return HasEnded(k.process.get()); });
    if (m_known.size() >= kMaxRemembered) m_known.erase(m_known.begin());
    const std::optional<IntegrityLevel> level = m_lookup(process.get());
    m_known.push_back({processId, std::move(process), level});
    return level;
}

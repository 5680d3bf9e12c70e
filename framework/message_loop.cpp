#include "framework/message_loop.h"

#include <algorithm>

void CMessageLoop::AddMessageFilter(CMessageFilter* pFilter) {
    m_filters.push_back(pFilter);
}

void CMessageLoop::RemoveMessageFilter(CMessageFilter* pFilter) {
    auto it = std::find(m_filters.begin(), m_filters.end(), pFilter);
    if (it != m_filters.end()) m_filters.erase(it);
}

bool CMessageLoop::PreTranslateMessage(MSG* pMsg) {
    // A filter can remove itself or others while it runs (IsDialogMessageW may close a dialog,
    // whose WM_DESTROY removes its filter, and the object may be gone right after). The walk goes
    // over a copy and offers the message only to filters that are still registered.
    const std::vector<CMessageFilter*> filters = m_filters;
    for (auto it = filters.rbegin(); it != filters.rend(); ++it) {
        if (std::find(m_filters.begin(), m_filters.end(), *it) == m_filters.end()) continue;
        if ((*it)->PreTranslateMessage(pMsg)) return true;
    }
    return false;
}

int CMessageLoop::Run() {
    MSG msg;
    for (;;) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == -1) continue;  // only an invalid window filter fails, and none is passed
        if (!got) return static_cast<int>(msg.wParam);
        if (!PreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

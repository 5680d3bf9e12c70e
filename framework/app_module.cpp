/*
 * Keeps the module handle, the main thread's id and, under a mutex, one message loop pointer for
 * each registered thread.
 */
#include "framework/app_module.h"

CAppModule g_appModule;

void CAppModule::Init(HINSTANCE hInstance) {
    m_hInstance = hInstance;
    m_dwMainThreadId = GetCurrentThreadId();
}

void CAppModule::Term() {
    std::lock_guard lock(m_lock);
    // Only the pointers go; the loops belong to whoever registered them.
    m_loops.clear();
    m_hInstance = nullptr;
    m_dwMainThreadId = 0;
}

HINSTANCE CAppModule::Instance() const {
    return m_hInstance ? m_hInstance : GetModuleHandleW(nullptr);
}

bool CAppModule::AddMessageLoop(CMessageLoop* pLoop) {
    std::lock_guard lock(m_lock);
    // emplace leaves an existing entry alone, so the first loop stays registered.
    return m_loops.emplace(GetCurrentThreadId(), pLoop).second;
}

void CAppModule::RemoveMessageLoop() {
    std::lock_guard lock(m_lock);
    m_loops.erase(GetCurrentThreadId());
}

CMessageLoop* CAppModule::GetMessageLoop(DWORD threadId) const {
    std::lock_guard lock(m_lock);
    auto it = m_loops.find(threadId);
    return it == m_loops.end() ? nullptr : it->second;
}

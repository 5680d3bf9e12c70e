#pragma once
// Process-wide state of the window framework: the module's instance and the message loop that
// runs on each thread, so that a window can find the loop of its own thread and register a
// message filter with it.
#include <windows.h>

#include <map>
#include <mutex>

class CMessageLoop;

class CAppModule {
public:
    CAppModule() = default;
    CAppModule(const CAppModule&) = delete;
    CAppModule& operator=(const CAppModule&) = delete;

    void Init(HINSTANCE hInstance);
    void Term();

    // Where dialog templates, menus and window classes live; the program's own module until
    // Init says otherwise.
    HINSTANCE Instance() const;
    DWORD MainThreadId() const { return m_dwMainThreadId; }

    // Registers `pLoop` as the loop of the calling thread; false when that thread has one.
    bool AddMessageLoop(CMessageLoop* pLoop);
    // Unregisters the calling thread's loop.
    void RemoveMessageLoop();
    // The loop registered by `threadId`, or null.
    CMessageLoop* GetMessageLoop(DWORD threadId = GetCurrentThreadId()) const;

private:
    HINSTANCE m_hInstance = nullptr;
    DWORD m_dwMainThreadId = 0;
    mutable std::mutex m_lock;  // loops register from their own threads
    std::map<DWORD, CMessageLoop*> m_loops;
};

extern CAppModule g_appModule;

#pragma once
// The message loop of one thread, and the filters that get each message before it is dispatched
// (a modeless dialog needs its keyboard handling to run ahead of TranslateMessage).
#include <windows.h>

#include <vector>

class CMessageFilter {
public:
    // TRUE when the filter took the message: it is then neither translated nor dispatched.
    virtual BOOL PreTranslateMessage(MSG* pMsg) = 0;

protected:
    ~CMessageFilter() = default;
};

class CMessageLoop {
public:
    CMessageLoop() = default;
    CMessageLoop(const CMessageLoop&) = delete;
    CMessageLoop& operator=(const CMessageLoop&) = delete;

    void AddMessageFilter(CMessageFilter* pFilter);
    void RemoveMessageFilter(CMessageFilter* pFilter);

    // Offers the message to the filters, newest first.
    bool PreTranslateMessage(MSG* pMsg);

    // Runs until WM_QUIT and returns its exit code.
    int Run();

private:
    std::vector<CMessageFilter*> m_filters;
};

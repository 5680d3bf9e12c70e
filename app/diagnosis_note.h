#pragma once
// The small note that tells the user, while the diagnosis waits, to click into the program in
// question. It never takes the activation or the keyboard focus: the window in front when the
// wait ends is the one the report is about.
#include <windows.h>

#include <string>

#include "framework/unique_handle.h"
#include "framework/window.h"

class CDiagnosisNote : public CWindow {
public:
    // Shows `text` above the notification area, on top of other windows, on the calling thread,
    // which has to handle its messages. `%d` in the text stands for the seconds left, counted
    // down until `deadline` (a GetTickCount64 value).
    bool Show(const std::wstring& text, ULONGLONG deadline);

protected:
    const wchar_t* ClassName() const override { return L"OrvaneDiagnosisNote"; }
    std::optional<LRESULT> HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    std::wstring CurrentText() const;
    void Paint();

    std::wstring m_text;
    ULONGLONG m_deadline = 0;
    UniqueHfont m_font;
};

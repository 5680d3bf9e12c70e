// The least a program can do for each figure of the tracking bench, as its reference:
//   bench_reference.exe system      a caret hook that answers with GetGUIThreadInfo alone;
//   bench_reference.exe accessible  a caret hook that makes only the two accessibility calls;
//   bench_reference.exe uia         a hook of the text selection event that asks the UI
//                                   Automation client for the caret with the program's own
//                                   questions (CUiaCaretClient: the focused element, its text
//                                   pattern's caret range, the range's rectangles), and nothing
//                                   else;
//   bench_reference.exe timer       a 300 ms timer that only asks for the foreground window;
//   bench_reference.exe uia-timer   a 300 ms timer that asks the UI Automation client for the
//                                   foreground window's caret, as above;
//   bench_reference.exe ime-timer   a 300 ms timer that asks the IME window of the foreground
//                                   window's thread for its open status and conversion mode;
//   bench_reference.exe range       a hook of every event from the console caret to the location
//                                   change, which only counts each one (what a busy desktop costs
//                                   a program that hears all of them); its window answers
//                                   kReferenceEventCount (wParam 0: every event, 1: those of the
//                                   kinds the program hooks);
//   bench_reference.exe pointer     a hook of the pointer's location change that reads
//                                   GetCursorPos and moves the marker kPointerMarkerOffset right
//                                   of and below it, off the pointer, where no window of its own
//                                   takes the pointer's shape.
// The caret hooks move a small window of class kBenchReferenceClass to the caret's bottom-right
// corner, where the program puts its indicator with the position "right, below".
#include <windows.h>
#include <oleacc.h>

#include <memory>
#include <string>

#include "tracking/uia_caret.h"

namespace {

constexpr wchar_t kBenchReferenceClass[] = L"OrvaneBenchReference";
constexpr UINT kReferenceEventCount = WM_APP + 1;
constexpr int kPointerMarkerOffset = 32;

enum class Mode { System, Accessible, Uia, Timer, UiaTimer, ImeTimer, Range, Pointer };
Mode g_mode = Mode::Timer;
HWND g_marker = nullptr;

void PlaceMarker(LONG right, LONG bottom) {
    SetWindowPos(g_marker, nullptr, right, bottom, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CALLBACK CaretProc(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG idObject, LONG idChild,
                        DWORD thread, DWORD) {
    if (idObject != OBJID_CARET) return;
    if (event != EVENT_OBJECT_SHOW && event != EVENT_OBJECT_LOCATIONCHANGE) return;
    if (g_mode == Mode::System) {
        GUITHREADINFO info{};
        info.cbSize = sizeof(info);
        if (!GetGUIThreadInfo(thread, &info) || !info.hwndCaret) return;
        MapWindowPoints(info.hwndCaret, nullptr, reinterpret_cast<POINT*>(&info.rcCaret), 2);
        PlaceMarker(info.rcCaret.right, info.rcCaret.bottom);
        return;
    }
    IAccessible* accessible = nullptr;
    VARIANT child;
    VariantInit(&child);
    if (AccessibleObjectFromEvent(hwnd, idObject, idChild, &accessible, &child) != S_OK ||
        !accessible)
        return;
    long left = 0, top = 0, width = 0, height = 0;
    if (SUCCEEDED(accessible->accLocation(&left, &top, &width, &height, child)))
        PlaceMarker(left + width, top + height);
    accessible->Release();
    VariantClear(&child);
}

// Made on the first event and asked on every one, as the program's tracking thread does.
std::unique_ptr<CUiaCaretClient> g_uiaClient;

void CALLBACK TextSelectionProc(HWINEVENTHOOK, DWORD, HWND hwnd, LONG, LONG, DWORD, DWORD) {
    if (!g_uiaClient) g_uiaClient = std::make_unique<CUiaCaretClient>();
    const CaretAnswer answer = g_uiaClient->Ask(hwnd);
    if (answer.Found()) PlaceMarker(answer.rect.right, answer.rect.bottom);
}

void CALLBACK PointerProc(HWINEVENTHOOK, DWORD, HWND, LONG idObject, LONG, DWORD, DWORD) {
    if (idObject != OBJID_CURSOR) return;
    POINT at{};
    if (GetCursorPos(&at)) PlaceMarker(at.x + kPointerMarkerOffset, at.y + kPointerMarkerOffset);
}

LONG g_events = 0;
LONG g_trackedKinds = 0;

void CALLBACK CountProc(HWINEVENTHOOK, DWORD event, HWND, LONG, LONG, DWORD, DWORD) {
    ++g_events;
    if (event == EVENT_CONSOLE_CARET || event == EVENT_OBJECT_DESTROY ||
        event == EVENT_OBJECT_SHOW || event == EVENT_OBJECT_LOCATIONCHANGE)
        ++g_trackedKinds;
}

LRESULT CALLBACK MarkerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kReferenceEventCount) return wParam ? g_trackedKinds : g_events;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

BOOL CALLBACK FindImeWindow(HWND hwnd, LPARAM found) {
    wchar_t name[8] = {};
    if (GetClassNameW(hwnd, name, 8) && std::wstring(name) == L"IME") {
        *reinterpret_cast<HWND*>(found) = hwnd;
        return FALSE;
    }
    return TRUE;
}

void AskImeWindow(HWND front) {
    HWND ime = nullptr;
    EnumThreadWindows(GetWindowThreadProcessId(front, nullptr), FindImeWindow,
                      reinterpret_cast<LPARAM>(&ime));
    if (!ime) return;
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(ime, WM_IME_CONTROL, 0x0005 /* IMC_GETOPENSTATUS */, 0, SMTO_ABORTIFHUNG,
                        250, &answer);
    SendMessageTimeoutW(ime, WM_IME_CONTROL, 0x0001 /* IMC_GETCONVERSIONMODE */, 0,
                        SMTO_ABORTIFHUNG, 250, &answer);
}

void CALLBACK TimerProc(HWND, UINT, UINT_PTR, DWORD) {
    const HWND front = GetForegroundWindow();
    if (!front) return;
    if (g_mode == Mode::UiaTimer) {
        if (!g_uiaClient) g_uiaClient = std::make_unique<CUiaCaretClient>();
        g_uiaClient->Ask(front);
    } else if (g_mode == Mode::ImeTimer) {
        AskImeWindow(front);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    CoInitialize(nullptr);
    const std::wstring mode = __argc > 1 ? __wargv[1] : L"timer";
    g_mode = mode == L"system"       ? Mode::System
             : mode == L"accessible" ? Mode::Accessible
             : mode == L"uia"        ? Mode::Uia
             : mode == L"uia-timer"  ? Mode::UiaTimer
             : mode == L"ime-timer"  ? Mode::ImeTimer
             : mode == L"range"      ? Mode::Range
             : mode == L"pointer"    ? Mode::Pointer
                                     : Mode::Timer;
    WNDCLASSW wc{};
    wc.lpfnWndProc = MarkerProc;
    wc.hInstance = instance;
    wc.lpszClassName = kBenchReferenceClass;
    RegisterClassW(&wc);
    g_marker = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE,
                               kBenchReferenceClass, L"", WS_POPUP, 0, 0, 16, 16, nullptr,
                               nullptr, instance, nullptr);
    HWINEVENTHOOK hook = nullptr;
    if (g_mode == Mode::Timer || g_mode == Mode::UiaTimer || g_mode == Mode::ImeTimer) {
        SetTimer(nullptr, 0, 300, TimerProc);
    } else if (g_mode == Mode::Range) {
        hook = SetWinEventHook(EVENT_CONSOLE_CARET, EVENT_OBJECT_LOCATIONCHANGE, nullptr, CountProc,
                               0, 0, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    } else if (g_mode == Mode::Pointer) {
        hook = SetWinEventHook(EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_LOCATIONCHANGE, nullptr,
                               PointerProc, 0, 0, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    } else if (g_mode == Mode::Uia) {
        hook = SetWinEventHook(EVENT_OBJECT_TEXTSELECTIONCHANGED, EVENT_OBJECT_TEXTSELECTIONCHANGED,
                               nullptr, TextSelectionProc, 0, 0,
                               WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    } else {
        hook = SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_LOCATIONCHANGE, nullptr, CaretProc, 0,
                               0, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    }
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    if (hook) UnhookWinEvent(hook);
    g_uiaClient.reset();
    CoUninitialize();
    return 0;
}

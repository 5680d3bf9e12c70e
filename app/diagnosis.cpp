/*
 * Runs a diagnosis on a worker thread from start to end: wait with the note, gather the facts,
 * save and copy the text, then show a message whose wording depends on which of the two worked.
 * Both entry points hand a heap-allocated request to that thread, which frees it. The command-line
 * one blocks and returns the thread's exit code; the tray one returns at once and uses g_running
 * to keep a second run from starting beside the first.
 */
#include "app/diagnosis.h"

#include <objbase.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>

#include "app/diagnosis_note.h"
#include "app/diagnosis_probe.h"
#include "app/report_file.h"
#include "app/ui_languages.h"
#include "framework/unique_handle.h"
#include "res/resource.h"
#include "tracking/caret_object.h"

namespace {

struct DiagnosisRequest {
    int seconds = 0;
    WORD language = kFallbackLanguage;
};

// Set by StartDiagnosis and cleared by TrayDiagnosisThread; RunDiagnosisCommand does not look at
// it.
std::atomic<bool> g_running{false};

std::wstring Text(WORD language, UINT id) { return LoadLangString(GetModuleHandleW(nullptr), language, id); }

// Replaces the first %s by plain search, not by formatting, so percent signs in the path are kept
// as they are.
std::wstring WithPath(std::wstring text, const std::wstring& path) {
    const size_t at = text.find(L"%s");
    if (at != std::wstring::npos) text.replace(at, 2, path);
    return text;
}

std::wstring TempFolder() {
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    // On success the length leaves out the terminator; a larger one is the size needed, and the
    // buffer then holds no usable path.
    if (length == 0 || length > MAX_PATH) return {};
    return folder;
}

// Lets the user click into the program in question; the note's messages are handled meanwhile.
void WaitForTheUser(const DiagnosisRequest& request) {
    if (request.seconds <= 0) return;
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(request.seconds) * 1000;
    CDiagnosisNote note;
    note.Show(Text(request.language, IDS_DIAGNOSIS_WAIT), deadline);
    for (ULONGLONG now = GetTickCount64(); now < deadline; now = GetTickCount64()) {
        // Wakes for a message or at the deadline. The loop condition keeps deadline - now above
        // zero, so the unsigned difference cannot wrap.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

// The clipboard needs a window of ours to own its text.
bool PutOnClipboard(const std::wstring& text) {
    UniqueHwnd owner(CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     GetModuleHandleW(nullptr), nullptr));
    if (!owner) return false;
    // Another program may hold it for a moment.
    bool opened = false;
    // 20 failed tries with a 25 ms sleep after each give up after about half a second.
    for (int attempt = 0; attempt < 20 && !(opened = OpenClipboard(owner.get())); ++attempt) Sleep(25);
    if (!opened) return false;
    bool put = false;
    if (EmptyClipboard()) {
        const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
        if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
            if (void* data = GlobalLock(memory)) {
                std::memcpy(data, text.c_str(), bytes);
                GlobalUnlock(memory);
                put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
            }
            // The clipboard owns it once taken.
            if (!put) GlobalFree(memory);
        }
    }
    CloseClipboard();
    return put;
}

DiagnosisFacts GatherOnThisThread() {
    // The deadlines of the caret object's calls need the canceller's message filter, which needs
    // a single-threaded apartment.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    DiagnosisFacts facts;
    {
        // The inner block ends the canceller before COM is uninitialised.
        CCallCanceller canceller;
        facts = GatherDiagnosisFacts();
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return facts;
}

DWORD Diagnose(const DiagnosisRequest& request) {
    WaitForTheUser(request);
    const std::string report = DiagnosisReportText(GatherOnThisThread());

    const std::wstring folder = TempFolder();
    const std::wstring path = folder + kDiagnosisFileName;
    const std::wstring temp = folder + L"Orvane-diagnosis." + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    // Without a folder the path would be a bare file name in the current directory, so nothing is
    // saved then.
    const bool saved = !folder.empty() && SaveReportFile(path, temp, report);
    const bool copied = PutOnClipboard(Utf16(report));

    const UINT message = saved ? (copied ? IDS_DIAGNOSIS_SAVED : IDS_DIAGNOSIS_SAVED_ONLY)
                               : (copied ? IDS_DIAGNOSIS_NOT_SAVED : IDS_DIAGNOSIS_FAILED);
    MessageBoxW(nullptr, WithPath(Text(request.language, message), path).c_str(), L"Orvane",
                MB_OK | (saved ? MB_ICONINFORMATION : MB_ICONWARNING) | MB_TOPMOST | MB_SETFOREGROUND);
    return saved ? 0 : 1;
}

DWORD WINAPI DiagnosisThread(void* param) {
    std::unique_ptr<DiagnosisRequest> request(static_cast<DiagnosisRequest*>(param));
    return Diagnose(*request);
}

DWORD WINAPI TrayDiagnosisThread(void* param) {
    const DWORD result = DiagnosisThread(param);
    g_running = false;
    return result;
}

}  // namespace

int RunDiagnosisCommand(int seconds, WORD language) {
    auto request = std::make_unique<DiagnosisRequest>(DiagnosisRequest{seconds, language});
    UniqueKernelHandle thread(CreateThread(nullptr, 0, DiagnosisThread, request.get(), 0, nullptr));
    if (!thread) return 1;
    request.release();  // the thread's now
    WaitForSingleObject(thread.get(), INFINITE);
    // Stays 1, a failure, if the exit code cannot be read.
    DWORD code = 1;
    GetExitCodeThread(thread.get(), &code);
    return static_cast<int>(code);
}

bool StartDiagnosis(int seconds, WORD language) {
    // Tests and sets in one step, so one of two simultaneous callers is turned away.
    if (g_running.exchange(true)) return false;
    auto request = std::make_unique<DiagnosisRequest>(DiagnosisRequest{seconds, language});
    UniqueKernelHandle thread(CreateThread(nullptr, 0, TrayDiagnosisThread, request.get(), 0, nullptr));
    if (!thread) {
        g_running = false;
        return false;
    }
    // The thread may already have deleted the request by now; release() just drops the pointer
    // without touching what it points to.
    request.release();
    return true;
}

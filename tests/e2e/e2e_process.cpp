#include "tests/e2e/e2e_process.h"

#include "tests/support/start_process.h"

namespace e2e {

namespace {

// Every process a test starts belongs to one job that ends them all when the test process goes:
// a test process that dies without running its destructors (an X error ends a Wine process on
// the spot) would otherwise leave the program running, and every later test would fail on it.
HANDLE KillOnCloseJob() {
    static const UniqueKernelHandle job = [] {
        UniqueKernelHandle created(CreateJobObjectW(nullptr, nullptr));
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (created && !SetInformationJobObject(created.get(), JobObjectExtendedLimitInformation,
                                                &limits, sizeof limits))
            created.reset();
        return created;
    }();
    return job.get();
}

}  // namespace

std::optional<ChildProcess> ChildProcess::Start(const std::wstring& exe,
                                                const std::wstring& arguments,
                                                const std::wstring& desktop,
                                                DWORD creationFlags) {
    std::wstring commandLine = L'"' + exe + L'"';
    if (!arguments.empty()) commandLine += L' ' + arguments;
    std::wstring desktopName = desktop;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!desktopName.empty()) startup.lpDesktop = desktopName.data();
    PROCESS_INFORMATION info{};
    if (!testing_support::StartProcess(exe.c_str(), commandLine.data(), FALSE, creationFlags,
                                       &startup, &info))
        return std::nullopt;
    UniqueKernelHandle thread(info.hThread);  // not needed: released at once
    EndWithThisProcess(info.hProcess);
    return ChildProcess(UniqueKernelHandle(info.hProcess), info.dwProcessId);
}

void EndWithThisProcess(HANDLE process) {
    if (HANDLE job = KillOnCloseJob()) AssignProcessToJobObject(job, process);
}

ChildProcess::~ChildProcess() { Terminate(); }

bool ChildProcess::IsRunning() const { return !WaitForExit(0); }

std::optional<DWORD> ChildProcess::WaitForExit(DWORD timeoutMs) const {
    if (!m_process || WaitForSingleObject(m_process.get(), timeoutMs) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(m_process.get(), &code);
    return code;
}

void ChildProcess::Terminate() {
    if (!m_process) return;
    if (IsRunning()) {
        TerminateProcess(m_process.get(), 1);
        WaitForSingleObject(m_process.get(), 10000);
    }
}

std::optional<std::wstring> GetEnvironment(const wchar_t* name) {
    wchar_t value[32768];
    const DWORD length = GetEnvironmentVariableW(name, value, ARRAYSIZE(value));
    if (length == 0 || length >= ARRAYSIZE(value)) return std::nullopt;
    return std::wstring(value, length);
}

}  // namespace e2e

#include "tests/hook/peer_process.h"

PeerProcess::PeerProcess(const std::wstring& exe, const wchar_t* mode) {
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) return;
    m_output.reset(readEnd);
    UniqueKernelHandle childEnd(writeEnd);
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    std::wstring commandLine = L"\"" + exe + L"\" " + mode;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                        nullptr, nullptr, &startup, &info))
        return;
    m_process.reset(info.hProcess);
    m_thread.reset(info.hThread);
    m_pid = info.dwProcessId;
}

PeerProcess::~PeerProcess() {
    if (m_process && !m_finished) TerminateProcess(m_process.get(), 1);
}

PeerResult PeerProcess::Finish() {
    PeerResult result;
    if (!m_process || m_finished) return result;
    m_finished = true;
    ResumeThread(m_thread.get());
    // Wait for the exit, not for the end of the pipe: a process the peer starts (Wine starts the
    // desktop's explorer.exe for the first window) inherits the write end and keeps it open. The
    // few bytes the peer prints fit into the pipe's buffer.
    if (WaitForSingleObject(m_process.get(), 30000) == WAIT_OBJECT_0)
        GetExitCodeProcess(m_process.get(), &result.exitCode);
    char buffer[256];
    DWORD available = 0, read = 0;
    while (PeekNamedPipe(m_output.get(), nullptr, 0, nullptr, &available, nullptr) && available > 0 &&
           ReadFile(m_output.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
        result.output.append(buffer, read);
    while (!result.output.empty() && (result.output.back() == '\n' || result.output.back() == '\r'))
        result.output.pop_back();
    return result;
}

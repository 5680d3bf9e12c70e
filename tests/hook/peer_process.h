#pragma once
// Runs layoutwatch_peer.exe. It is created suspended, so that a test can aim something at its
// process id before it runs.
#include <windows.h>

#include <string>

#include "framework/unique_handle.h"

struct PeerResult {
    DWORD exitCode = ~0u;
    std::string output;  // standard output, trailing line break removed
};

class PeerProcess {
public:
    PeerProcess(const std::wstring& exe, const wchar_t* mode);
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;
    // A peer that was never finished is still suspended: it is ended rather than left behind.
    ~PeerProcess();

    bool Started() const { return static_cast<bool>(m_process); }
    DWORD Pid() const { return m_pid; }
    // Lets the peer run to its end and collects what it printed.
    PeerResult Finish();

private:
    UniqueKernelHandle m_process;
    UniqueKernelHandle m_thread;
    UniqueKernelHandle m_output;  // read end of the peer's standard output
    DWORD m_pid = 0;
    bool m_finished = false;
};

#pragma once
// Processes a test starts: each is owned by one object that ends it (by its own handle) when the
// test is done with it, so a failed test never leaves a program behind on the shared desktop.
#include <windows.h>

#include <optional>
#include <string>

#include "framework/unique_handle.h"

namespace e2e {

class ChildProcess {
public:
    // Starts `exe` (a full path) with `arguments`, on the named desktop or on the driver's own,
    // with these creation flags (a console fixture gets a console of its own, the program is
    // started detached to attach to another console); empty when CreateProcess fails. The child
    // inherits the driver's locale: under Wine the user default language follows the Unix locale
    // of the process tree, not the environment block a process is given.
    static std::optional<ChildProcess> Start(const std::wstring& exe,
                                             const std::wstring& arguments = L"",
                                             const std::wstring& desktop = L"",
                                             DWORD creationFlags = 0);

    ChildProcess(ChildProcess&&) noexcept = default;
    ChildProcess& operator=(ChildProcess&&) noexcept = default;
    ~ChildProcess();

    DWORD Id() const { return m_id; }
    HANDLE Handle() const { return m_process.get(); }
    bool IsRunning() const;
    // The exit code once the process has ended within `timeoutMs`; nothing if it still runs.
    std::optional<DWORD> WaitForExit(DWORD timeoutMs) const;
    // Ends the process if it still runs and waits until it is gone.
    void Terminate();

private:
    ChildProcess(UniqueKernelHandle process, DWORD id) : m_process(std::move(process)), m_id(id) {}

    UniqueKernelHandle m_process;
    DWORD m_id = 0;
};

// Puts a process started by other means into the job of ChildProcess: it ends when this process
// ends, however that happens.
void EndWithThisProcess(HANDLE process);

// This process's environment variable, or nothing.
std::optional<std::wstring> GetEnvironment(const wchar_t* name);

}  // namespace e2e

/*
 * Starts a process, repeating the start only when it fails with ERROR_INTERNAL_ERROR.
 */
#include "tests/support/start_process.h"

namespace testing_support {

BOOL StartProcess(const wchar_t* application, wchar_t* commandLine, BOOL inheritHandles,
                  DWORD creationFlags, STARTUPINFOW* startup, PROCESS_INFORMATION* info) {
    constexpr int kAttempts = 4;
    for (int attempt = 1;; ++attempt) {
        if (CreateProcessW(application, commandLine, nullptr, nullptr, inheritHandles,
                           creationFlags, nullptr, nullptr, startup, info))
            return TRUE;
        const DWORD error = GetLastError();
        // Four attempts with pauses of 100, 200 and 300 ms between them, so a lasting failure
        // costs about 600 ms more.
        if (error != ERROR_INTERNAL_ERROR || attempt == kAttempts) {
            // Puts the error of CreateProcessW back as the last thing before returning, for
            // callers that read GetLastError.
            SetLastError(error);
            return FALSE;
        }
        Sleep(100 * attempt);
    }
}

}  // namespace testing_support

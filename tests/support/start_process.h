#pragma once
// Starting the programs the tests drive. Under load Wine now and then fails a process start with
// ERROR_INTERNAL_ERROR and succeeds when asked again at once; that says nothing about the program
// started, so such a start is tried again a few times before the failure counts.
#include <windows.h>

namespace testing_support {

// CreateProcessW with the same arguments and results.
BOOL StartProcess(const wchar_t* application, wchar_t* commandLine, BOOL inheritHandles,
                  DWORD creationFlags, STARTUPINFOW* startup, PROCESS_INFORMATION* info);

}  // namespace testing_support

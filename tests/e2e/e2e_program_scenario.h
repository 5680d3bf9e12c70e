#pragma once
// The start of every scenario with the real program: no copy of it running on the test desktop,
// no start-with-Windows entry of ours, an empty store key (removed again afterwards) and the
// screen-reader flag off. The
// program a test starts in m_program is ended when the test is over.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>

#include "tests/e2e/e2e_process.h"
#include "tests/win/win_test_support.h"

namespace e2e {

inline constexpr wchar_t kStoreKey[] = L"Software\\Orvane Project\\Orvane";
inline constexpr wchar_t kSingleInstanceMutex[] = L"Local\\{9FAF9D80-453E-4b98-A67B-1FD6776755EE}";
inline constexpr wchar_t kIndicatorClass[] = L"OrvaneIndicator";
inline constexpr UINT kQuit = 57665;
// The main dialog restarts in the interface language of wParam's low word.
inline constexpr UINT kSetUiLanguage = 0x0C01;

class ProgramScenario : public ::testing::Test {
protected:
    // A derived SetUp calls this first and returns when it skipped or failed
    // (IsSkipped() || HasFatalFailure()).
    void SetUp() override;
    void TearDown() override;

    // Starts the program on what the store holds (`creationFlags` as CreateProcess takes them)
    // and finds its hidden main dialog and its indicator.
    void StartProgramAndFindItsWindows(DWORD creationFlags = 0);

    std::optional<testing_support::ScratchKey> m_store;
    std::optional<ChildProcess> m_program;
    HWND m_dialog = nullptr;
    HWND m_indicator = nullptr;
};

}  // namespace e2e

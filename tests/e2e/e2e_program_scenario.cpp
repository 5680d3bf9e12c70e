#include "tests/e2e/e2e_program_scenario.h"

#include "framework/unique_handle.h"
#include "tests/e2e/e2e_environment.h"
#include "tests/e2e/e2e_registry.h"
#include "tests/e2e/e2e_windows.h"

namespace e2e {

void ProgramScenario::SetUp() {
    E2E_REQUIRE_DESKTOP();
    ASSERT_NE(GetFileAttributesW(ProgramPath().c_str()), INVALID_FILE_ATTRIBUTES)
        << "missing " << testing::PrintToString(ProgramPath());
    // A copy left behind by a crashed test would make every start here a refused second copy.
    UniqueKernelHandle running(OpenMutexW(SYNCHRONIZE, FALSE, kSingleInstanceMutex));
    ASSERT_FALSE(running) << "a copy of the program is still running on the test desktop";
    ASSERT_TRUE(EnsureKey(kRunKey));
    DeleteValue(kRunKey, L"Orvane");
    m_store.emplace(kStoreKey);
    // As after a fresh logon without a screen reader: a program a test ended from outside left
    // the flag on, and the program leaves it as it finds it.
    SystemParametersInfoW(SPI_SETSCREENREADER, FALSE, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
}

void ProgramScenario::StartProgramAndFindItsWindows(DWORD creationFlags) {
    m_program = ChildProcess::Start(ProgramPath(), L"", L"", creationFlags);
    ASSERT_TRUE(m_program);
    m_dialog = WaitForHiddenDialog(m_program->Id());
    ASSERT_TRUE(m_dialog);
    m_indicator = WaitForWindow(kIndicatorClass, m_program->Id());
    ASSERT_TRUE(m_indicator);
}

void ProgramScenario::TearDown() {
    // Ending the program ends a colour dialog or message box it shows with it.
    if (m_program) m_program->Terminate();
    if (OnTestDesktop()) DeleteValue(kRunKey, L"Orvane");
}

}  // namespace e2e

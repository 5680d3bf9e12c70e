#pragma once
// Threads let go of while held up in another application (a tracking thread in a hung
// application's call, a console reader in a console that does not answer). They end by
// themselves once the application answers; until then they count against one bound for the
// whole process, so that restarts of the main dialog in another interface language get no new
// budget.
#include <windows.h>

#include <cstddef>

#include "framework/unique_handle.h"

inline constexpr size_t kMaxLeftBehindThreads = 4;

// Whether another thread may be left behind now (the ended ones no longer count).
bool CanLeaveThreadBehind();
// Keeps the thread until it ends; it counts against the bound meanwhile.
void LeaveThreadBehind(UniqueKernelHandle thread);
// How many are still running.
size_t LeftBehindThreads();

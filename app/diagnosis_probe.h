#pragma once
// Gathers the facts of the diagnosis report from the system: Windows, the monitors, the window in
// front and its focused window, their layout, and what every caret route answers for them now.
#include <windows.h>

#include "app/diagnosis_report.h"

// Asks every caret route, each with its usual deadline, so it may take a second or more. Call it
// on a thread of its own that has COM initialised as a single-threaded apartment and a
// CCallCanceller (tracking/caret_object.h), so that the deadlines hold; never on a thread with
// windows a user waits on.
DiagnosisFacts GatherDiagnosisFacts();

// UTF-16 to UTF-8 and back, for the system's texts and the report.
std::string Utf8(const std::wstring& text);
std::wstring Utf16(const std::string& text);

#pragma once
// Making the diagnosis report: a wait for the user to click into the program in question (with a
// note that never takes the focus), the facts gathered on a thread of their own, the report saved
// to %TEMP%\Orvane-diagnosis.txt and put on the clipboard, and a message that says where it is.
// Texts come in the interface language `language`.
#include <windows.h>

inline constexpr wchar_t kDiagnosisFileName[] = L"Orvane-diagnosis.txt";

// The command line's diagnosis: runs it and returns once the user has closed the message; 0 when
// the report was saved, 1 when not. Touches neither the settings nor the screen-reader flag, and
// works beside a running copy of the program.
int RunDiagnosisCommand(int seconds, WORD language);

// The tray menu's diagnosis, on a thread of its own so that the caller goes on at once. False,
// and nothing happens, while an earlier one still runs (its message included).
bool StartDiagnosis(int seconds, WORD language);

#pragma once
// The command line that makes a diagnosis report instead of starting the program:
// "/diagnose [seconds]" or "-diagnose [seconds]", the seconds the user has to click into the
// program in question.
#include <optional>
#include <string_view>

inline constexpr int kDiagnosisDefaultSeconds = 5;
inline constexpr int kDiagnosisMaxSeconds = 60;

// The seconds to wait when `commandLine` (without the program's own name) asks for a report;
// nothing when it does not. The switch is matched without regard to case; seconds that are not
// a whole number from 0 to kDiagnosisMaxSeconds give the default.
std::optional<int> DiagnosisCommandSeconds(std::wstring_view commandLine);

/*
 * Recognises the diagnosis switch at the start of a command line and reads the wait that may
 * follow it. The line is cut into words: the first must be the switch, the second is taken as the
 * number, and later words are ignored.
 */
#include "app/diagnosis_command.h"

#include <vector>

namespace {

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t'; }

// The words of the command line; a word in double quotes loses them.
std::vector<std::wstring_view> Words(std::wstring_view line) {
    // The views point into the caller's text and must not outlive it.
    std::vector<std::wstring_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSpace(line[i])) ++i;
        if (i == line.size()) break;
        size_t end = i;
        while (end < line.size() && !IsSpace(line[end])) ++end;
        std::wstring_view word = line.substr(i, end - i);
        if (word.size() >= 2 && word.front() == L'"' && word.back() == L'"') word = word.substr(1, word.size() - 2);
        words.push_back(word);
        i = end;
    }
    return words;
}

bool IsDiagnoseSwitch(std::wstring_view word) {
    constexpr std::wstring_view kName = L"diagnose";
    // The length test comes first, so word[0] here and word[i + 1] below stay in range.
    if (word.size() != kName.size() + 1 || (word[0] != L'/' && word[0] != L'-')) return false;
    for (size_t i = 0; i < kName.size(); ++i) {
        wchar_t c = word[i + 1];
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
        if (c != kName[i]) return false;
    }
    return true;
}

std::optional<int> Seconds(std::wstring_view word) {
    // Three digits at most keep the value under 1000: 060 gives 60, while 61 and 0005 give nothing
    // and so end as the default of 5.
    if (word.empty() || word.size() > 3) return std::nullopt;
    int value = 0;
    for (wchar_t c : word) {
        if (c < L'0' || c > L'9') return std::nullopt;
        value = value * 10 + (c - L'0');
    }
    if (value > kDiagnosisMaxSeconds) return std::nullopt;
    return value;
}

}  // namespace

std::optional<int> DiagnosisCommandSeconds(std::wstring_view commandLine) {
    const std::vector<std::wstring_view> words = Words(commandLine);
    if (words.empty() || !IsDiagnoseSwitch(words[0])) return std::nullopt;
    if (words.size() < 2) return kDiagnosisDefaultSeconds;
    return Seconds(words[1]).value_or(kDiagnosisDefaultSeconds);
}

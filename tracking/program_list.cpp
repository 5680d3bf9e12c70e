#include "tracking/program_list.h"

namespace {

constexpr std::wstring_view kBlanks = L" \t\r\n";
// Characters no file name holds, besides the control characters.
constexpr std::wstring_view kNotInFileName = L"<>:\"/\\|?*";

std::wstring_view Trim(std::wstring_view text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::wstring_view::npos) return {};
    const size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// Lower case for the letters of the scripts of the interface languages; the rest as it is. The
// C library's towlower depends on the locale, which differs between the systems this runs on.
wchar_t Fold(wchar_t c) {
    const unsigned u = static_cast<unsigned>(c);
    if (u >= L'A' && u <= L'Z') return static_cast<wchar_t>(u + 0x20);
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<wchar_t>(u + 0x20);  // Latin-1
    // Latin Extended-A: capital and small letters in pairs, the capital first (Ā to ķ, Ŋ to ŷ),
    // or second (Ĺ to ň, Ź to ž); İ and ı have no partner of their own.
    if (((u >= 0x100 && u <= 0x137) || (u >= 0x14A && u <= 0x177)) && (u & 1) == 0 && u != 0x130)
        return static_cast<wchar_t>(u + 1);
    if (((u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E)) && (u & 1) == 1)
        return static_cast<wchar_t>(u + 1);
    if (u >= 0x391 && u <= 0x3AB && u != 0x3A2) return static_cast<wchar_t>(u + 0x20); // Greek
    if (u == 0x386) return static_cast<wchar_t>(0x3AC);                                // with tonos
    if (u >= 0x388 && u <= 0x38A) return static_cast<wchar_t>(u + 0x25);
    if (u == 0x38C) return static_cast<wchar_t>(0x3CC);
    if (u == 0x38E || u == 0x38F) return static_cast<wchar_t>(u + 0x3F);
    if (u == 0x3C2) return static_cast<wchar_t>(0x3C3);                                // final sigma
    if (u >= 0x410 && u <= 0x42F) return static_cast<wchar_t>(u + 0x20);               // Cyrillic
    if (u >= 0x400 && u <= 0x40F) return static_cast<wchar_t>(u + 0x50);
    return c;
}

}  // namespace

bool SameProgramName(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

std::wstring_view ProgramFileName(std::wstring_view path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

std::wstring NormalizeProgramName(std::wstring_view typed) {
    const std::wstring_view name = Trim(ProgramFileName(Trim(typed)));
    if (name.empty() || name == L"." || name == L"..") return {};
    for (wchar_t c : name)
        if (c < 0x20 || kNotInFileName.find(c) != std::wstring_view::npos) return {};
    return std::wstring(name);
}

bool ContainsProgram(const ProgramList& names, std::wstring_view name) {
    const std::wstring_view file = ProgramFileName(name);
    for (const std::wstring& listed : names)
        if (SameProgramName(listed, file)) return true;
    return false;
}

ProgramList ParseProgramList(std::wstring_view stored) {
    ProgramList names;
    while (!stored.empty()) {
        const size_t bar = stored.find(L'|');
        const std::wstring_view item = stored.substr(0, bar);
        stored = bar == std::wstring_view::npos ? std::wstring_view() : stored.substr(bar + 1);
        std::wstring name = NormalizeProgramName(item);
        if (!name.empty() && !ContainsProgram(names, name)) names.push_back(std::move(name));
    }
    return names;
}

std::wstring JoinProgramList(const ProgramList& names) {
    std::wstring joined;
    for (const std::wstring& name : names) {
        if (!joined.empty()) joined += L'|';
        joined += name;
    }
    return joined;
}

AddProgramResult AddProgram(ProgramList& names, std::wstring_view typed, size_t maxLength) {
    std::wstring name = NormalizeProgramName(typed);
    if (name.empty()) return AddProgramResult::Invalid;
    if (ContainsProgram(names, name)) return AddProgramResult::AlreadyListed;
    const size_t length = JoinProgramList(names).size() + (names.empty() ? 0 : 1) + name.size();
    if (length > maxLength) return AddProgramResult::TooLong;
    names.push_back(std::move(name));
    return AddProgramResult::Added;
}

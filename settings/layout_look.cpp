#include "settings/layout_look.h"

#include <climits>

#include "settings/value_text.h"

namespace {

constexpr wchar_t kValueNamePrefix[] = L"LayoutLook.";
constexpr size_t kPrefixLength = sizeof(kValueNamePrefix) / sizeof(wchar_t) - 1;
constexpr wchar_t kSeparator = L',';

std::optional<uint32_t> ColourFromText(const std::wstring& text) {
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == L'-';
    if (negative) ++i;
    if (i == text.size() || text.size() - i > 10) return std::nullopt;
    int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < L'0' || text[i] > L'9') return std::nullopt;
        magnitude = magnitude * 10 + (text[i] - L'0');
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<uint32_t>(static_cast<int32_t>(value));
}

std::wstring ColourToText(const std::optional<uint32_t>& colour) {
    return colour ? IntToText(static_cast<int32_t>(*colour)) : std::wstring();
}

}  // namespace

bool IsValidLabel(const std::wstring& label) {
    if (label.empty() || label.size() > kMaxLabelLength) return false;
    for (wchar_t ch : label)
        if (!IsLabelCharacter(ch)) return false;
    return true;
}

std::wstring LayoutLookValueName(LayoutId id) {
    static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
    std::wstring name = kValueNamePrefix;
    for (int shift = 28; shift >= 0; shift -= 4) name += kDigits[(id >> shift) & 0xF];
    return name;
}

std::optional<LayoutId> LayoutIdOfValueName(const std::wstring& name) {
    if (name.size() != kPrefixLength + 8 || name.compare(0, kPrefixLength, kValueNamePrefix) != 0)
        return std::nullopt;
    LayoutId id = 0;
    for (size_t i = kPrefixLength; i < name.size(); ++i) {
        const wchar_t ch = name[i];
        uint32_t digit;
        if (ch >= L'0' && ch <= L'9')
            digit = ch - L'0';
        else if (ch >= L'A' && ch <= L'F')
            digit = ch - L'A' + 10;
        else
            return std::nullopt;  // lower case too: LayoutLookValueName never writes it
        id = (id << 4) | digit;
    }
    return id;
}

std::wstring LayoutLookToText(const LayoutLook& look) {
    return look.label + kSeparator + ColourToText(look.textColor) + kSeparator + ColourToText(look.background);
}

std::optional<LayoutLook> LayoutLookFromText(const std::wstring& text) {
    std::vector<std::wstring> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(kSeparator, start);
        fields.push_back(text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
        if (comma == std::wstring::npos || fields.size() == 3) break;
        start = comma + 1;
    }
    if (fields.size() < 3) return std::nullopt;
    LayoutLook look;
    if (!fields[0].empty()) {
        if (!IsValidLabel(fields[0])) return std::nullopt;
        look.label = fields[0];
    }
    for (auto [field, colour] : {std::pair{&fields[1], &look.textColor}, std::pair{&fields[2], &look.background}}) {
        if (field->empty()) continue;
        *colour = ColourFromText(*field);
        if (!*colour) return std::nullopt;
    }
    return look;
}

LayoutLooks ReadLayoutLooks(const ValueMap& values) {
    LayoutLooks looks;
    for (auto it = values.lower_bound(kValueNamePrefix); it != values.end(); ++it) {
        if (it->first.compare(0, kPrefixLength, kValueNamePrefix) != 0) break;
        const std::optional<LayoutId> id = LayoutIdOfValueName(it->first);
        if (!id) continue;
        std::optional<LayoutLook> look = LayoutLookFromText(it->second);
        if (look && !look->IsCommon()) looks.emplace(*id, std::move(*look));
    }
    return looks;
}

LayoutLookWrites LayoutLookWritesFor(const ValueMap& stored, const LayoutLooks& looks) {
    LayoutLookWrites writes;
    for (const auto& [name, text] : stored) {
        const std::optional<LayoutId> id = LayoutIdOfValueName(name);
        if (!id) continue;
        const auto look = looks.find(*id);
        if ((look == looks.end() || look->second.IsCommon()) && LayoutLookFromText(text))
            writes.remove.push_back(name);
    }
    for (const auto& [id, look] : looks) {
        if (look.IsCommon()) continue;
        const std::wstring name = LayoutLookValueName(id);
        if (const auto old = stored.find(name); old != stored.end()) {
            if (const std::optional<LayoutLook> oldLook = LayoutLookFromText(old->second); oldLook == look) continue;
        }
        writes.set.emplace(name, LayoutLookToText(look));
    }
    return writes;
}

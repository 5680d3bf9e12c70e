#pragma once
// How the user made one keyboard layout look in text view, and how those looks are kept among the
// settings values: one short value per changed layout ("LayoutLook.04190419" = "DV,255,"), so that
// no value grows past what the registry loader reads, and a copy that does not know the values
// keeps them untouched.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "settings/ini_file.h"

// The low 32 bits of a keyboard layout handle: the language in the low word, the layout in the
// high one. Two layouts of one language differ here.
using LayoutId = uint32_t;

struct LayoutLook {
    std::wstring label;                  // 1 to 3 letters or digits; empty: the language's acronym
    std::optional<uint32_t> textColor;   // COLORREF, top byte ignored; none: the common colour
    std::optional<uint32_t> background;  // COLORREF, alpha in the top byte; none: the common one

    bool IsCommon() const { return label.empty() && !textColor && !background; }
    bool operator==(const LayoutLook&) const = default;
};

// Only layouts with a look of their own have an entry.
using LayoutLooks = std::map<LayoutId, LayoutLook>;

inline constexpr size_t kMaxLabelLength = 3;

// A letter or digit of any script (the system's character types; outside Windows the C library's
// in a UTF-8 locale).
bool IsLabelCharacter(wchar_t ch);
// 1 to kMaxLabelLength UTF-16 units, each a letter or digit.
bool IsValidLabel(const std::wstring& label);

// "LayoutLook." and the id as 8 upper-case hexadecimal digits.
std::wstring LayoutLookValueName(LayoutId id);
// The id of a name LayoutLookValueName gives, exactly; nothing for any other name.
std::optional<LayoutId> LayoutIdOfValueName(const std::wstring& name);

// "label,text,background": each field empty for the common one, the colours as signed decimal
// 32-bit values like the other colours.
std::wstring LayoutLookToText(const LayoutLook& look);
// Reads the text LayoutLookToText writes; fields after the third (a newer copy's) are ignored.
// Nothing for a malformed text: fewer than three fields, an invalid label, a colour that is not
// a decimal 32-bit value.
std::optional<LayoutLook> LayoutLookFromText(const std::wstring& text);

// Every well-formed look among `values`; malformed entries and looks that are all common are
// skipped one by one.
LayoutLooks ReadLayoutLooks(const ValueMap& values);

// What saving `looks` over the values `stored` changes: the looks that are new or changed are set
// (an entry that already reads as its look stays as written, with whatever a newer copy added);
// well-formed entries of layouts whose look is common again are removed. Malformed entries stay,
// and so do the looks of layouts not installed here, as long as `looks` holds them.
struct LayoutLookWrites {
    ValueMap set;
    std::vector<std::wstring> remove;
};
LayoutLookWrites LayoutLookWritesFor(const ValueMap& stored, const LayoutLooks& looks);

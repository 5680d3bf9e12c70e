/*
 * Checks how each keyboard layout's look, a short label and two optional colours, is kept as one
 * named text value among the other settings. The tests build up in order: which labels are valid,
 * the text form of a look, the value names, then reading and saving whole sets of looks. Saving is
 * tested as a difference: the code under test compares the stored values with the wanted looks and
 * returns removals and settings, which a helper applies to a plain map. No registry is touched, so
 * the tests share no state and can run in any order.
 */
#include "settings/layout_look.h"

#include <gtest/gtest.h>

namespace {

// Saving as the store does it: the writes applied to the values it holds.
ValueMap Saved(ValueMap stored, const LayoutLooks& looks) {
    // The writes are worked out from the values as they stand before any change. `stored` is a
    // copy, so the caller's map can serve again as the expected value.
    LayoutLookWrites writes = LayoutLookWritesFor(stored, looks);
    for (const std::wstring& name : writes.remove) stored.erase(name);
    for (auto& [name, text] : writes.set) stored[name] = text;
    return stored;
}

TEST(LayoutLook, LabelsAreOneToThreeLettersOrDigitsOfAnyScript) {
    for (const wchar_t* label : {L"DV", L"US2", L"a", L"7", L"123", L"\u0419\u0426", L"\u0416", L"\u4E2D\u6587",
                                 L"\u00E9t\u00E9", L"\u05E2\u05D1", L"\u03A9"})
        EXPECT_TRUE(IsValidLabel(label)) << testing::PrintToString(std::wstring(label));
    // The limits from the other side: four characters, blanks, punctuation and symbols, and half
    // of a surrogate pair standing alone. The empty label is refused here, though a look may hold
    // one to mean the common label.
    for (const wchar_t* label : {L"", L"ABCD", L"US12", L"A B", L" A", L"D-V", L"A,", L"!", L"\t", L"A.",
                                 L"\u0416\u0416\u0416\u0416", L"\xD800", L"A\xDC00", L"\u2603"})
        EXPECT_FALSE(IsValidLabel(label)) << testing::PrintToString(std::wstring(label));
}

TEST(LayoutLook, TextHoldsTheLabelAndTheColoursAsSignedDecimalsEmptyForCommon) {
    // Colours are 32-bit values written as signed numbers: 0xFF00FF00 is 4278255360, less
    // 4294967296 gives -16711936. An absent colour leaves its field empty, while colour 0 is
    // written as "0", so the two stay distinct.
    struct Case {
        LayoutLook look;
        const wchar_t* text;
    } cases[] = {
        {{L"DV", 255, std::nullopt}, L"DV,255,"},
        {{L"", std::nullopt, 0xFF00FF00}, L",,-16711936"},
        {{L"\u0419\u0426", 0x00102030, 0x80FFFFFF}, L"\u0419\u0426,1056816,-2130706433"},
        {{L"US2", 0, 0xFFFFFFFF}, L"US2,0,-1"},
        {{L"X", 0x7FFFFFFF, 0x80000000}, L"X,2147483647,-2147483648"},
        {{L"", std::nullopt, std::nullopt}, L",,"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LayoutLookToText(c.look), c.text);
        EXPECT_EQ(LayoutLookFromText(c.text), c.look) << testing::PrintToString(std::wstring(c.text));
    }
}

TEST(LayoutLook, MalformedTextIsRefusedAndLaterFieldsAreIgnored) {
    // Both commas are required, so "DV,1" fails. Numbers must fit a signed 32-bit value:
    // 4294967295 is refused although the same bits written as -1 are accepted. Blanks, a plus sign
    // and hex are refused too.
    for (const wchar_t* text : {L"", L"DV", L"DV,1", L"ABCD,,", L"D V,,", L"DV,x,", L"DV,,2147483648",
                                L"DV,,-2147483649", L"DV, 1,", L"DV,1 ,", L"DV,+1,", L"DV,--1,", L"DV,-,",
                                L"DV,12345678901,", L"DV,0x10,", L"DV,,4294967295", L"!,,"})
        EXPECT_EQ(LayoutLookFromText(text), std::nullopt) << testing::PrintToString(std::wstring(text));
    // What a newer copy may append.
    EXPECT_EQ(LayoutLookFromText(L"DV,1,2,bold"), (LayoutLook{L"DV", 1, 2}));
    EXPECT_EQ(LayoutLookFromText(L"DV,,,"), (LayoutLook{L"DV", std::nullopt, std::nullopt}));
}

TEST(LayoutLook, ValueNamesCarryTheFullLayoutIdInUpperCaseHex) {
    // Id 0 must come back as a value, not as "no id", and 0x409 needs its leading zeros to fill
    // eight digits.
    for (LayoutId id : {0x04190419u, 0xF0020409u, 0u, 0xFFFFFFFFu, 0x00000409u}) {
        EXPECT_EQ(LayoutIdOfValueName(LayoutLookValueName(id)), id);
    }
    EXPECT_EQ(LayoutLookValueName(0xF002040A), L"LayoutLook.F002040A");
    for (const wchar_t* name : {L"LayoutLook.0419041", L"LayoutLook.0419041a", L"layoutlook.04190419",
                                L"LayoutLook.04190419x", L"LayoutLook.0419041G", L"LayoutLook.", L"LayoutLook",
                                L"m_crIconAcronym", L"LayoutLook. 4190419", L"LayoutLook.-4190419"})
        EXPECT_EQ(LayoutIdOfValueName(name), std::nullopt) << testing::PrintToString(std::wstring(name));
}

TEST(LayoutLook, ReadingSkipsEachMalformedEntryAndKeepsTheOthers) {
    const ValueMap stored{
        {L"LayoutLook.04090409", L"US,,"},
        {L"LayoutLook.04190419", L"TOOLONG,,"},
        {L"LayoutLook.F0020409", L"DV,255,-16777216"},
        {L"LayoutLook.0422042", L"UA,,"},
        {L"LayoutLook.04220422", L",,"},
        {L"LayoutLook.04230423", L",x,"},
        {L"LayoutLook.08090809", L"GB,1,2,later"},
        {L"m_crIconAcronym", L"0"},
        {L"LayoutLooks", L"X,,"},
        {L"Zzz", L"Z,,"},
    };
    // The entry ",," is well formed but says nothing beyond the common look, so it is left out
    // like the malformed ones. -16777216 reads back as 0xFF000000.
    EXPECT_EQ(ReadLayoutLooks(stored), (LayoutLooks{{0x04090409, {L"US", std::nullopt, std::nullopt}},
                                                    {0xF0020409, {L"DV", 255, 0xFF000000}},
                                                    {0x08090809, {L"GB", 1, 2}}}));
}

TEST(LayoutLook, SavedLooksReadBackAndLeaveEverythingElseAlone) {
    const ValueMap others{{L"m_crIconAcronym", L"255"}, {L"First", L"FALSE"}, {L"Unknown", L"kept"}};
    const LayoutLooks looks{{0x04090409, {L"US", std::nullopt, std::nullopt}},
                            {0xF0020409, {L"DV", 0x0000FF00, std::nullopt}},
                            {0x04190419, {L"", std::nullopt, 0xFF0000FF}},
                            {0x04220422, {L"\u0423\u041A\u0420", 0xFFFFFFFF, 0}}};
    const ValueMap saved = Saved(others, looks);
    EXPECT_EQ(ReadLayoutLooks(saved), looks);
    // Equal counts show that no look replaced another value and that nothing extra was written.
    EXPECT_EQ(saved.size(), others.size() + looks.size());
    for (const auto& [name, text] : others) EXPECT_EQ(saved.at(name), text);
    EXPECT_EQ(saved.at(L"LayoutLook.F0020409"), L"DV,65280,");
    // Common looks are no entries; saving again changes nothing.
    LayoutLooks withCommon = looks;
    withCommon[0x08090809] = LayoutLook{};
    EXPECT_EQ(Saved(saved, withCommon), saved);
    // A look that already matches its stored entry yields no write at all.
    const LayoutLookWrites again = LayoutLookWritesFor(saved, looks);
    EXPECT_TRUE(again.set.empty());
    EXPECT_TRUE(again.remove.empty());
}

TEST(LayoutLook, ALookBackToCommonLeavesNoEntryWhileMalformedAndNewerOnesStay) {
    const ValueMap stored{
        {L"LayoutLook.04090409", L"US,,"},              // back to common below
        {L"LayoutLook.F0020409", L"DV,1,2,later"},      // unchanged: stays as a newer copy wrote it
        {L"LayoutLook.04190419", L"TOOLONG,,"},         // not readable here: left alone
        {L"LayoutLook.04220422", L"UA,,"},              // changed
        {L"LayoutLook.04230423", L"BY,,"},              // a layout not installed here, still held
        {L"LayoutLook.08090809", L",,"},                // reads as common: goes
    };
    const LayoutLooks looks{{0x04090409, LayoutLook{}},
                            {0xF0020409, {L"DV", 1, 2}},
                            {0x04220422, {L"UK", std::nullopt, std::nullopt}},
                            {0x04230423, {L"BY", std::nullopt, std::nullopt}}};
    const LayoutLookWrites writes = LayoutLookWritesFor(stored, looks);
    // F0020409 is compared as a parsed look, not as text. Rewriting it would drop the "later"
    // field.
    EXPECT_EQ(writes.set, (ValueMap{{L"LayoutLook.04220422", L"UK,,"}}));
    EXPECT_EQ(writes.remove, (std::vector<std::wstring>{L"LayoutLook.04090409", L"LayoutLook.08090809"}));
    EXPECT_EQ(Saved(stored, looks), (ValueMap{{L"LayoutLook.F0020409", L"DV,1,2,later"},
                                              {L"LayoutLook.04190419", L"TOOLONG,,"},
                                              {L"LayoutLook.04220422", L"UK,,"},
                                              {L"LayoutLook.04230423", L"BY,,"}}));
}

TEST(LayoutLook, EveryEntryStaysShortWhateverTheLook) {
    // The registry loader stops at the first value longer than 1000 characters.
    const LayoutLook longest{L"WWW", 0x80000000, 0x80000000};
    // The worst case is 27 characters: three for the label, two commas and twice the eleven of
    // -2147483648.
    EXPECT_LE(LayoutLookToText(longest).size(), 30u);
    EXPECT_LE(LayoutLookValueName(0xFFFFFFFF).size(), 30u);
}

}  // namespace

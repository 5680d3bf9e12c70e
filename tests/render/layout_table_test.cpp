// The layout table: built from a list of layouts as the system hands it over, and from the list
// this session really has.
#include "render/layout_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

HKL Layout(UINT_PTR value) { return reinterpret_cast<HKL>(value); }

TEST(LayoutTable, OneEntryPerLanguageInLanguageOrderWithTheSystemsNames) {
    struct Case {
        const char* what;
        std::vector<HKL> layouts;
        LayoutNames expected;
    };
    const Case cases[] = {
        {"no layouts", {}, {}},
        {"one layout", {Layout(0x04090409)}, {{0x0409, L"ENU"}}},
        {"ordered by language, not by the list",
         {Layout(0x04190419), Layout(0x04090409), Layout(0x08090809)},
         {{0x0409, L"ENU"}, {0x0419, L"RUS"}, {0x0809, L"ENG"}}},
        // Two keyboards for one language (US and US-International, Russian and Russian typewriter).
        {"two layouts of one language",
         {Layout(0x04090409), Layout(0xF0010409), Layout(0x04190419), Layout(0xF0080419)},
         {{0x0409, L"ENU"}, {0x0419, L"RUS"}}},
        // Same first two letters, different languages: separate entries (and flags).
        {"shared acronym", {Layout(0x08090809), Layout(0x04090409)}, {{0x0409, L"ENU"}, {0x0809, L"ENG"}}},
        // Only the low 16 bits name the language, whatever the pointer's upper bits hold.
        {"upper bits ignored", {Layout(UINT_PTR(0xFFFFFFFFF0020407ull))}, {{0x0407, L"DEU"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BuildLayoutTable(c.layouts), c.expected);
    }
}

TEST(LayoutTable, FirstLayoutOfALanguageWinsAndEveryNameIsAskedFresh) {
    // Names from a lookup that answers differently for each call, and fails for one language.
    int calls = 0;
    auto names = [&](LayoutKey key) -> std::wstring {
        ++calls;
        if (key == 0x0422) return L"";
        return L"N" + std::to_wstring(calls);
    };
    const std::vector<HKL> layouts{Layout(0x04190419), Layout(0x04220422), Layout(0xF0080419), Layout(0x04090409)};
    const LayoutNames table = BuildLayoutTable(layouts, names);
    EXPECT_EQ(table, (LayoutNames{{0x0409, L"N4"}, {0x0419, L"N1"}, {0x0422, L""}}));
}

TEST(LayoutTable, LanguagesWithoutANameGetAnEmptyOne) {
    // Not languages at all; the system has no abbreviated name for them.
    for (LayoutKey key : {0x1234u, 0x00FFu, 0x2000u}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(AbbrevLanguageName(key), L"");
    }
    EXPECT_EQ(BuildLayoutTable(std::vector<HKL>{Layout(0x12341234), Layout(0x04090409)}),
              (LayoutNames{{0x0409, L"ENU"}, {0x1234, L""}}));
}

TEST(LayoutTable, AcronymIsTheFirstTwoCharactersOfTheName) {
    struct Case {
        const wchar_t* name;
        const wchar_t* acronym;
    } cases[] = {{L"ENU", L"EN"}, {L"RUS", L"RU"}, {L"X", L"X"}, {L"", L""}, {L"ab", L"ab"}};
    for (const Case& c : cases) EXPECT_EQ(AcronymOf(c.name), c.acronym);
}

TEST(LayoutTable, LayoutKeyIsTheLowWordOfTheLayoutValue) {
    EXPECT_EQ(LayoutKeyOf(0x04190419), 0x0419u);
    EXPECT_EQ(LayoutKeyOf(0xF0020407), 0x0407u);
    EXPECT_EQ(LayoutKeyOf(0x0409), 0x0409u);  // a bare language id
    EXPECT_EQ(LayoutKeyOf(0), 0u);
}

// Wine reports one layout, that of the session's locale; the table follows whatever it reports.
TEST(LayoutTable, LoadedTableHasEveryLanguageOfTheSessionsLayoutList) {
    std::vector<HKL> layouts(std::max(GetKeyboardLayoutList(0, nullptr), 0));
    layouts.resize(std::max(GetKeyboardLayoutList(int(layouts.size()), layouts.data()), 0));
    ASSERT_FALSE(layouts.empty());
    const LayoutNames table = LoadedLayoutTable();
    EXPECT_EQ(table, BuildLayoutTable(layouts));
    for (HKL layout : layouts) {
        const LayoutKey key = LayoutKeyOf(reinterpret_cast<UINT_PTR>(layout));
        ASSERT_TRUE(table.contains(key));
        EXPECT_FALSE(table.at(key).empty()) << "a real layout's language has a name";
    }
}

}  // namespace

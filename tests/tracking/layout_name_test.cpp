// Console layout names as layout values, and which window class is a console.
#include <gtest/gtest.h>

#include "tracking/layout_name.h"

namespace {

struct NameCase {
    const wchar_t* name;
    uintptr_t expected;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    for (const wchar_t* p = c.name; *p; ++p) *os << static_cast<char>(*p < 128 ? *p : '?');
}

const NameCase kNames[] = {
    {L"00000409", 0x409},
    {L"00000419", 0x419},
    {L"00010409", 0x10409},  // a variant layout keeps its high word
    {L"a0000409", 0xA0000409},
    {L"A0000409", 0xA0000409},
    {L"F0010419", 0xF0010419},
    {L"  \t00000407", 0x407},  // leading white space is skipped
    {L"00000409 ", 0x409},
    {L"0409xyz", 0x409},       // stops at the first character that is not a digit
    {L"0x409", 0},             // no prefix: the x ends the number
    {L"-409", 0},              // no sign either
    {L"", 0},                  // the cleared buffer a stub leaves behind
    {L"garbage", 0},
    {L"FFFFFFFF", 0xFFFFFFFF},
};

class ParseLayoutNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ParseLayoutNameTest, Value) {
    EXPECT_EQ(ParseLayoutName(GetParam().name), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ParseLayoutNameTest, ::testing::ValuesIn(kNames));

TEST(LayoutNameOfId, TheLayoutWordNamesTheLayoutUnlessItIsALayoutNumber) {
    const struct {
        uint32_t id;
        std::optional<std::wstring> name;
    } cases[] = {
        {0x04090409, L"00000409"}, {0x04190419, L"00000419"}, {0x04090809, L"00000409"},
        {0x00000409, L"00000409"}, {0xE0010411, L"E0010411"}, {0xE0200804, L"E0200804"},
        {0xF0020409, std::nullopt}, {0xF0010419, std::nullopt}, {0xFFFF0409, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(LayoutNameOfId(c.id), c.name) << std::hex << c.id;
}

TEST(ParseLayoutNameTest, StopsAtTheEndOfTheView) {
    const wchar_t buffer[] = L"0000040912345";
    EXPECT_EQ(ParseLayoutName(std::wstring_view(buffer, 8)), 0x409u);
}

TEST(IsConsoleWindowClassTest, OnlyTheExactName) {
    EXPECT_TRUE(IsConsoleWindowClass(L"ConsoleWindowClass"));
    EXPECT_FALSE(IsConsoleWindowClass(L"consolewindowclass"));
    EXPECT_FALSE(IsConsoleWindowClass(L"ConsoleWindowClassX"));
    EXPECT_FALSE(IsConsoleWindowClass(L"ConsoleWindowClas"));
    EXPECT_FALSE(IsConsoleWindowClass(L"WineConsoleClass"));
    EXPECT_FALSE(IsConsoleWindowClass(L""));
}

}  // namespace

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

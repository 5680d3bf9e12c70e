/*
 * Checks the conversions between settings values and their text form. Reading an integer has no
 * error result: leading blanks and one sign are accepted, digits count up to the first other
 * character, no digits gives 0, and a number out of range is clamped to the nearest int32_t limit.
 */
#include "settings/value_text.h"

#include <gtest/gtest.h>

namespace {

TEST(ValueText, IntegersAreWrittenAsPlainSignedDecimal) {
    EXPECT_EQ(IntToText(0), L"0");
    EXPECT_EQ(IntToText(1049), L"1049");
    EXPECT_EQ(IntToText(-1), L"-1");
    EXPECT_EQ(IntToText(INT32_MIN), L"-2147483648");
    EXPECT_EQ(IntToText(INT32_MAX), L"2147483647");
}

// "0x10" gives 0 because reading stops at the x, and " - 5" gives 0 because a blank may not follow
// the sign. "300" stays 300: narrowing to a smaller type is left to the caller.
TEST(ValueText, TextIsReadAsInteger) {
    struct Case {
        const wchar_t* text;
        int32_t value;
    } cases[] = {
        {L"100", 100},         {L"-1", -1},           {L"+7", 7},
        {L"  \t42", 42},       {L"12abc", 12},        {L"abc", 0},
        {L"", 0},              {L"-", 0},             {L" - 5", 0},
        {L"0x10", 0},          {L"007", 7},           {L"2147483647", INT32_MAX},
        {L"2147483648", INT32_MAX},                   {L"99999999999999999999", INT32_MAX},
        {L"-2147483648", INT32_MIN},                  {L"-2147483649", INT32_MIN},
        {L"-99999999999999999999", INT32_MIN},        {L"300", 300},
    };
    for (const Case& c : cases) EXPECT_EQ(TextToInt(c.text), c.value) << c.text;
}

TEST(ValueText, OnlyExactCapitalTrueIsTrue) {
    EXPECT_TRUE(TextToBool(L"TRUE"));
    for (const wchar_t* text : {L"true", L"True", L"1", L"TRUE ", L" TRUE", L"", L"FALSE", L"yes"})
        EXPECT_FALSE(TextToBool(text)) << text;
    EXPECT_STREQ(BoolToText(true), L"TRUE");
    EXPECT_STREQ(BoolToText(false), L"FALSE");
}

}  // namespace

// Starting with Windows through the real Run key of the current user. Whatever value the test
// found there is put back afterwards.
#include "app/autorun.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/app/run_value_guard.h"

namespace {

std::wstring QuotedProgramPath() {
    // A null module means the running executable, which here is the test program itself.
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return L"\"" + std::wstring(path) + L"\"";
}

// The exact bytes the value must hold: the text and its terminating null, two bytes a unit.
RunValue TextValue(const std::wstring& text) {
    const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    // The + 1 takes in the terminating null: empty text gives 2 bytes, a two-letter text 6.
    return {REG_SZ, std::vector<BYTE>(bytes, bytes + (text.size() + 1) * sizeof(wchar_t))};
}

class AutorunTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so the guard lives for one test body
    // and is destroyed even when an ASSERT ends it early.
    RunValueGuard guard;
};

TEST_F(AutorunTest, RegisteringWritesTheQuotedProgramPathAsText) {
    // Holds only if no value is present when the body starts, whatever the user had registered.
    EXPECT_FALSE(IsAutorunRegistered());
    RegisterAutorun(TRUE);
    EXPECT_TRUE(IsAutorunRegistered());
    const std::optional<RunValue> value = ReadRunValue();
    // Must be an ASSERT: the lines below dereference the optional.
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(value->data, TextValue(QuotedProgramPath()).data);
}

TEST_F(AutorunTest, UnregisteringRemovesTheValueAndAMissingValueIsNoError) {
    RegisterAutorun(TRUE);
    RegisterAutorun(FALSE);
    EXPECT_FALSE(IsAutorunRegistered());
    EXPECT_FALSE(ReadRunValue());
    // This time there is no value left to delete.
    RegisterAutorun(FALSE);
    EXPECT_FALSE(IsAutorunRegistered());
}

TEST_F(AutorunTest, AnyValueOfThatNameCountsAndRegisteringReplacesItWithThisProgram) {
    struct Case {
        const char* what;
        RunValue value;
    };
    const DWORD one = 1;
    const Case cases[] = {
        {"another copy's path", TextValue(L"\"C:\\Elsewhere\\Orvane.exe\"")},
        {"empty text", TextValue(L"")},
        {"not text at all", {REG_DWORD, std::vector<BYTE>(reinterpret_cast<const BYTE*>(&one),
                                                          reinterpret_cast<const BYTE*>(&one + 1))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces what the previous case registered, so each case starts from its own value.
        WriteRunValue(c.value);
        // Presence alone counts here, not type or content.
        EXPECT_TRUE(IsAutorunRegistered());
        RegisterAutorun(TRUE);
        const std::optional<RunValue> value = ReadRunValue();
        ASSERT_TRUE(value);
        // The last case starts as REG_DWORD, so this shows that the type is replaced along with
        // the data.
        EXPECT_EQ(value->type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(value->data, TextValue(QuotedProgramPath()).data);
    }
}

}  // namespace

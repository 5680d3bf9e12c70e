// The settings store against the real registry (a scratch vendor key) and real files.
#include "settings/settings_store.h"

#include <gtest/gtest.h>

#include "tests/unit/test_support.h"
#include "tests/win/win_test_support.h"

using namespace testing_support;

namespace {

// Tests here put values under a scratch key, let a fresh store load them, and compare the store's
// map, its getters' results and the key after a save. Data enters the map at Init, getters and
// setters change it in memory, and Save carries it back, so a registry check has to follow Save.
// The temporary folder holds no Orvane.ini unless a test writes one, and that absence selects the
// registry.
constexpr wchar_t kVendor[] = L"Orvane Store Tests";
constexpr wchar_t kKeyPath[] = L"Software\\Orvane Store Tests\\Orvane";

class SettingsStoreRegistry : public ::testing::Test {
protected:
    // No INI file in this folder: the registry back end is chosen.
    CSettingsStore MakeStore() {
        // The fixture never creates Orvane.exe; its path just tells the store where to look for an
        // INI file. The lambda captures the fixture, so the store must not outlive it.
        return CSettingsStore([this] { return std::optional(dir.File(L"Orvane.exe")); });
    }
    CSettingsStore Loaded() {
        CSettingsStore store = MakeStore();
        store.Init(kVendor, L"Orvane");
        return store;
    }

    TempDir dir;
    ScratchKey key{L"Software\\Orvane Store Tests"};
    // Lies below `key`, and as the later member it is destroyed first.
    ScratchKey product{kKeyPath};
};

using Value = ScratchKey::Value;

TEST_F(SettingsStoreRegistry, MissingKeyGivesDefaultsAndSaveCreatesIt) {
    CSettingsStore store = Loaded();
    EXPECT_FALSE(store.UsesIniFile());
    EXPECT_EQ(store.KeyPath(), kKeyPath);
    EXPECT_EQ(store.GetString(L"s", L"text"), L"text");
    EXPECT_EQ(store.GetInt(L"i", -5), -5);
    EXPECT_TRUE(store.GetBool(L"b", true));
    // The three getters above have put their defaults into the map, so a key that existed here
    // would mean a getter had written through.
    EXPECT_FALSE(product.Exists());  // getters never write
    store.Save();
    // Integers and booleans are stored as text too: -5 becomes "-5" and true becomes "TRUE".
    EXPECT_EQ(product.Values(), (std::map<std::wstring, Value>{
                                    {L"s", {REG_SZ, L"text"}}, {L"i", {REG_SZ, L"-5"}}, {L"b", {REG_SZ, L"TRUE"}}}));
}

TEST_F(SettingsStoreRegistry, LoadsStringsKeepsUnknownOnesAndReplacesOtherTypesOnSave) {
    product.SetString(L"m_bViewFlag", L"FALSE");
    product.SetString(L"Unknown", L"kept as it is");
    product.SetDword(L"m_bViewLarge", 1);
    CSettingsStore store = Loaded();
    // The DWORD is missing from the map because loading takes string values and passes over the
    // other type.
    EXPECT_EQ(store.Values(), (ValueMap{{L"m_bViewFlag", L"FALSE"}, {L"Unknown", L"kept as it is"}}));
    // With the name missing, the default false is returned and inserted. That insertion is why the
    // save below replaces DWORD 1 with the string "FALSE".
    EXPECT_FALSE(store.GetBool(L"m_bViewLarge", false));
    store.Save();
    EXPECT_EQ(product.Values(), (std::map<std::wstring, Value>{{L"m_bViewFlag", {REG_SZ, L"FALSE"}},
                                                               {L"Unknown", {REG_SZ, L"kept as it is"}},
                                                               {L"m_bViewLarge", {REG_SZ, L"FALSE"}}}));
}

TEST_F(SettingsStoreRegistry, TextEndsAtTheFirstNullOrTheDataSize) {
    const wchar_t embedded[] = L"ab\0cd";
    // The size covers all six characters, 12 bytes with the final null, yet the text must end at
    // the inner null and give "ab".
    product.SetRaw(L"embedded", REG_SZ, embedded, sizeof embedded);
    // Three characters are 6 bytes with no terminator, so the reader has to stop at the data size.
    product.SetRaw(L"unterminated", REG_SZ, L"xyz", 3 * sizeof(wchar_t));
    product.SetRaw(L"empty", REG_SZ, L"", 0);
    CSettingsStore store = Loaded();
    EXPECT_EQ(store.Values(), (ValueMap{{L"embedded", L"ab"}, {L"unterminated", L"xyz"}, {L"empty", L""}}));
}

TEST_F(SettingsStoreRegistry, AValueTooLargeForTheBuffersStopsLoadingAtItsPlace) {
    // One character over the limit: 254 still fit, as the end of this test shows.
    const std::wstring longName(255, L'n');
    const std::wstring longData(1000, L'd');  // 2002 bytes with the terminator
    for (const std::wstring& tooLarge : {longName, std::wstring(L"bigdata")}) {
        SCOPED_TRACE(tooLarge.size());
        ScratchKey scratch{kKeyPath};
        scratch.SetString(L"before", L"1");
        if (tooLarge == longName)
            scratch.SetString(longName, L"x");
        else
            scratch.SetString(L"bigdata", longData);
        scratch.SetString(L"after", L"2");
        // Which values come before the large one is the registry's enumeration order.
        ValueMap expected;
        // Builds the expectation from the key itself: each name met before the large one should be
        // loaded, and the large one and those after it should not.
        for (DWORD i = 0;; ++i) {
            std::wstring name = scratch.NameAt(i);
            if (name == tooLarge) break;
            // The loop has no bound of its own, so an empty name ends the test instead of letting
            // it run on.
            ASSERT_FALSE(name.empty());
            expected[name] = name == L"before" ? L"1" : L"2";
        }
        CSettingsStore store = Loaded();
        EXPECT_EQ(store.Values(), expected);
    }
    // Names of 254 characters and data of 999 characters still fit.
    ScratchKey scratch{kKeyPath};
    // 999 characters and the terminator take 2000 bytes, one character less than the data refused
    // above.
    scratch.SetString(std::wstring(254, L'n'), std::wstring(999, L'd'));
    EXPECT_EQ(Loaded().Values(), (ValueMap{{std::wstring(254, L'n'), std::wstring(999, L'd')}}));
}

TEST_F(SettingsStoreRegistry, GettersConvertAndInsertOnlyMissingNames) {
    product.SetString(L"lower", L"true");
    product.SetString(L"opacity", L"300");
    product.SetString(L"junk", L"abc");
    CSettingsStore store = Loaded();
    // Matching is by exact case: "true" is not "TRUE" and so reads as false, although the default
    // is true.
    EXPECT_FALSE(store.GetBool(L"lower", true));
    EXPECT_EQ(store.GetInt(L"opacity", 100), 300);
    // A default stands in for a missing name, not for unreadable text, so "abc" gives 0 and not 7.
    EXPECT_EQ(store.GetInt(L"junk", 7), 0);
    EXPECT_EQ(store.GetString(L"lower", L"ignored default"), L"true");
    // Just the value 1 is stored as "TRUE" here; 2, though nonzero, becomes "FALSE".
    store.SetBool(L"two", 2);
    store.SetBool(L"one", 1);
    // The smallest 32-bit integer has no positive counterpart, so a conversion that negated it
    // first would overflow.
    store.SetInt(L"neg", INT32_MIN);
    EXPECT_EQ(store.GetString(L"two", L""), L"FALSE");
    EXPECT_EQ(store.GetString(L"one", L""), L"TRUE");
    EXPECT_EQ(store.GetString(L"neg", L""), L"-2147483648");
}

TEST_F(SettingsStoreRegistry, RemovedValuesAreDeletedOnSaveUnlessSetAgain) {
    for (const wchar_t* name : {L"gone", L"back", L"kept"}) product.SetString(name, L"1");
    CSettingsStore store = Loaded();
    store.Remove(L"gone");
    store.Remove(L"back");
    store.Remove(L"never there");
    // Setting a name after removing it must cancel the pending deletion, otherwise Save would drop
    // the new "2".
    store.SetString(L"back", L"2");
    EXPECT_EQ(store.Values(), (ValueMap{{L"back", L"2"}, {L"kept", L"1"}}));
    store.Save();
    EXPECT_EQ(product.Values(), (std::map<std::wstring, Value>{
                                    {L"back", {REG_SZ, L"2"}}, {L"kept", {REG_SZ, L"1"}}}));
}

TEST_F(SettingsStoreRegistry, NamesAreCaseSensitive) {
    product.SetString(L"First", L"FALSE");
    CSettingsStore store = Loaded();
    // "first" is not found beside "First", so the default comes back. Nothing is saved here; the
    // registry itself ignores case in value names.
    EXPECT_TRUE(store.GetBool(L"first", true));
    EXPECT_FALSE(store.GetBool(L"First", true));
}

TEST_F(SettingsStoreRegistry, WithoutTheProgramPathNothingIsLoadedAndSaveUsesTheRegistry) {
    product.SetString(L"m_bViewFlag", L"FALSE");
    WriteBytes(dir.File(L"Orvane.ini"), "");  // would be chosen if the path were known
    CSettingsStore store([] { return std::optional<std::wstring>(); });
    store.Init(kVendor, L"Orvane");
    // The stored FALSE was not loaded, so the getter below inserts its default and the save
    // overwrites FALSE with TRUE.
    EXPECT_TRUE(store.Values().empty());
    EXPECT_TRUE(store.GetBool(L"m_bViewFlag", true));
    store.Save();
    EXPECT_EQ(product.Values().at(L"m_bViewFlag"), (Value{REG_SZ, L"TRUE"}));
}

TEST_F(SettingsStoreRegistry, EmptyNamesOrAnEmptyMapSaveNothing) {
    CSettingsStore noVendor = MakeStore();
    noVendor.Init(L"", L"Orvane");
    noVendor.SetString(L"a", L"1");
    noVendor.Save();
    // Names are valid this time but the map is empty, and Save must not create a key just to leave
    // it bare.
    CSettingsStore empty = Loaded();
    empty.Save();
    EXPECT_FALSE(key.Exists());
}

TEST(SettingsStoreProgramPath, IsTheRunningExecutable) {
    wchar_t expected[MAX_PATH];
    // The comparison holds for paths shorter than MAX_PATH, 260 characters; the call cuts off
    // longer ones.
    GetModuleFileNameW(nullptr, expected, MAX_PATH);
    EXPECT_EQ(GetProgramPath(), std::optional<std::wstring>(expected));
}

}  // namespace

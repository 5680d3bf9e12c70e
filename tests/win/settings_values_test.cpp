// Loading and saving the settings values through the real vendor key, as the main dialog
// does at start and at the end.
#include "settings/settings_values.h"

#include <gtest/gtest.h>

#include "settings/settings_store.h"
#include "tests/unit/test_support.h"
#include "tests/win/win_test_support.h"

using namespace testing_support;

namespace {

using Value = ScratchKey::Value;
const std::wstring kKeyPath = std::wstring(L"Software\\") + kVendorKeyName + L"\\Orvane";

class SettingsValuesTest : public ::testing::Test {
protected:
    // One start and end of the program: load, let `edit` change the values, save.
    SettingsValues Run(const std::function<void(SettingsValues&)>& edit = {},
                       CSettingsStore::IniLoader iniLoader = LoadIniFile) {
        // A new store for each run means that nothing survives in memory from one run to the next;
        // whatever comes back has passed through the registry or the INI file.
        CSettingsStore store([this] { return std::optional(dir.File(L"Orvane.exe")); },
                             std::move(iniLoader));
        SettingsValues values;
        // Run makes no Init call of its own. The callback stands in for writing the
        // start-with-Windows entry and merely counts how often it is asked for.
        LoadSettingsValues(store, values, [this] { ++autorunRegistrations; });
        // Copied before the edit, so callers get what loading produced and not what was saved.
        SettingsValues loaded = values;
        // The default argument is an empty function, which tests as false; calling it would throw.
        if (edit) edit(values);
        SaveSettingsValues(store, values);
        return loaded;
    }

    TempDir dir;
    ScratchKey vendor{std::wstring(L"Software\\") + kVendorKeyName};
    ScratchKey key{kKeyPath};
    // Starts at 0 for each test, because GoogleTest builds a new fixture for each, and adds up
    // over all runs within one.
    int autorunRegistrations = 0;
};

TEST_F(SettingsValuesTest, FirstStartTakesDefaultsRegistersAutorunAndWritesEveryValue) {
    SettingsValues v = Run();
    // The default depends on the account running the test, so it is asked for here and again in
    // the stored text below.
    EXPECT_EQ(v.m_wLanguageID, GetUserDefaultLangID());
    EXPECT_TRUE(v.m_bViewTrayLang);
    EXPECT_EQ(v.m_crBKIconAcronym, 0xFFFFFFFFu);
    EXPECT_EQ(v.m_crIconAcronym, 0u);
    EXPECT_TRUE(v.m_bViewFlag);
    EXPECT_EQ(v.m_bTransparent, 100);
    EXPECT_FALSE(v.m_bViewLarge);
    EXPECT_EQ(v.m_eIconPosition, 2);
    EXPECT_TRUE(v.m_bShowCapsLock);
    EXPECT_TRUE(v.m_bShowInputMode);
    EXPECT_TRUE(v.m_bHideFullScreen);
    EXPECT_TRUE(v.m_bScreenReaderMode);
    EXPECT_EQ(v.m_strExcludedPrograms, L"");
    EXPECT_EQ(v.m_nShowAt, 0);
    EXPECT_EQ(v.m_nShowForMs, 0);
    EXPECT_EQ(autorunRegistrations, 1);
    // The whole map is compared, so a setting added to the program needs its entry here. Colours
    // are written as signed 32-bit numbers, which turns 0xFFFFFFFF into "-1". "First" is FALSE
    // after the save, so the next start no longer counts as the first.
    EXPECT_EQ(key.Values(), (std::map<std::wstring, Value>{
                                {L"First", {REG_SZ, L"FALSE"}},
                                {L"m_bHideFullScreen", {REG_SZ, L"TRUE"}},
                                {L"m_bScreenReaderMode", {REG_SZ, L"TRUE"}},
                                {L"m_bShowCapsLock", {REG_SZ, L"TRUE"}},
                                {L"m_bShowInputMode", {REG_SZ, L"TRUE"}},
                                {L"m_bTransparent", {REG_SZ, L"100"}},
                                {L"m_bViewFlag", {REG_SZ, L"TRUE"}},
                                {L"m_bViewLarge", {REG_SZ, L"FALSE"}},
                                {L"m_bViewTrayLang", {REG_SZ, L"TRUE"}},
                                {L"m_crBKIconAcronym", {REG_SZ, L"-1"}},
                                {L"m_crIconAcronym", {REG_SZ, L"0"}},
                                {L"m_eIconPosition", {REG_SZ, L"2"}},
                                {L"m_nShowAt", {REG_SZ, L"0"}},
                                {L"m_nShowForMs", {REG_SZ, L"0"}},
                                {L"m_strExcludedPrograms", {REG_SZ, L""}},
                                {L"m_wLanguageID", {REG_SZ, std::to_wstring(GetUserDefaultLangID())}},
                            }));
}

TEST_F(SettingsValuesTest, LaterStartsDoNotRegisterAutorunAgain) {
    Run();
    Run();
    // The first run registers and saves "First" as FALSE; the second finds it and leaves the count
    // at 1.
    EXPECT_EQ(autorunRegistrations, 1);
    EXPECT_EQ(key.Values().at(L"First").text, L"FALSE");
}

TEST_F(SettingsValuesTest, OddStoredValuesAreReadWithoutRangeChecksAndWrittenBackNormalised) {
    key.SetString(L"m_bViewFlag", L"true");
    key.SetString(L"m_bTransparent", L"300");
    key.SetString(L"m_wLanguageID", L"66585");  // 0x10419
    key.SetString(L"m_eIconPosition", L"7");
    key.SetDword(L"m_bViewLarge", 1);
    // Marks this as a later start, so the run does not ask for autorun.
    key.SetString(L"First", L"FALSE");
    SettingsValues v = Run();
    EXPECT_FALSE(v.m_bViewFlag);
    // Stored in one byte: 300 - 256 = 44.
    EXPECT_EQ(v.m_bTransparent, 44);
    // Cut to 16 bits: 66585 - 65536 = 1049, which is 0x0419.
    EXPECT_EQ(v.m_wLanguageID, 1049);
    // Kept as it is, although no position radio in the settings dialog stands for 7.
    EXPECT_EQ(v.m_eIconPosition, 7);
    // The DWORD 1 is not a string, so it is not loaded and the default FALSE applies.
    EXPECT_FALSE(v.m_bViewLarge);
    // The save writes the narrowed values, so "300" is gone for good and the next start reads 44
    // directly.
    auto stored = key.Values();
    EXPECT_EQ(stored.at(L"m_bViewFlag"), (Value{REG_SZ, L"FALSE"}));
    EXPECT_EQ(stored.at(L"m_bTransparent"), (Value{REG_SZ, L"44"}));
    EXPECT_EQ(stored.at(L"m_wLanguageID"), (Value{REG_SZ, L"1049"}));
    EXPECT_EQ(stored.at(L"m_eIconPosition"), (Value{REG_SZ, L"7"}));
    EXPECT_EQ(stored.at(L"m_bViewLarge"), (Value{REG_SZ, L"FALSE"}));
}

TEST_F(SettingsValuesTest, EditedValuesSurviveARestart) {
    // Apart from the language, which depends on the account, each value set here differs from the
    // default checked in the first test, so a setting left out of loading or saving would show up
    // below.
    Run([](SettingsValues& v) {
        v.m_wLanguageID = 1049;
        v.m_bViewTrayLang = FALSE;
        v.m_crBKIconAcronym = 0x00123456;
        // The top bit is set, so the signed text form is negative; the last check of this test
        // looks at it.
        v.m_crIconAcronym = 0xFF0000FF;
        v.m_bViewFlag = FALSE;
        v.m_bTransparent = 255;
        v.m_bViewLarge = TRUE;
        v.m_eIconPosition = 5;
        v.m_bShowCapsLock = FALSE;
        v.m_bShowInputMode = FALSE;
        v.m_bHideFullScreen = FALSE;
        v.m_bScreenReaderMode = FALSE;
        v.m_strExcludedPrograms = L"game.exe|mstsc.exe";
        v.m_nShowAt = 2;
        v.m_nShowForMs = 1500;
    });
    // Runs without an edit, so these values can come from nowhere but the saved key.
    SettingsValues v = Run();
    EXPECT_EQ(v.m_wLanguageID, 1049);
    EXPECT_FALSE(v.m_bViewTrayLang);
    EXPECT_EQ(v.m_crBKIconAcronym, 0x00123456u);
    EXPECT_EQ(v.m_crIconAcronym, 0xFF0000FFu);
    EXPECT_FALSE(v.m_bViewFlag);
    EXPECT_EQ(v.m_bTransparent, 255);
    EXPECT_TRUE(v.m_bViewLarge);
    EXPECT_EQ(v.m_eIconPosition, 5);
    EXPECT_FALSE(v.m_bShowCapsLock);
    EXPECT_FALSE(v.m_bShowInputMode);
    EXPECT_FALSE(v.m_bHideFullScreen);
    EXPECT_FALSE(v.m_bScreenReaderMode);
    EXPECT_EQ(v.m_strExcludedPrograms, L"game.exe|mstsc.exe");
    EXPECT_EQ(v.m_nShowAt, 2);
    EXPECT_EQ(v.m_nShowForMs, 1500);
    // 0xFF0000FF is 4278190335; less 4294967296 that gives -16776961. Reading the text back has to
    // restore the same 32 bits.
    EXPECT_EQ(key.Values().at(L"m_crIconAcronym").text, L"-16776961");
}

// Where and for how long the indicator shows: a value no version writes reads as the default.
TEST_F(SettingsValuesTest, ShowAtAndShowForOutOfRangeReadAsTheirDefaults) {
    // The pairs sit on both sides of the limits: 2 and 60000 are still accepted, 3 and 60001 fall
    // back to 0, as do negative numbers and text that is no number.
    const struct {
        const wchar_t* showAt;
        const wchar_t* showForMs;
        int32_t expectedAt;
        int32_t expectedForMs;
    } cases[] = {
        {L"1", L"1000", 1, 1000},  {L"2", L"60000", 2, 60000}, {L"3", L"60001", 0, 0},
        {L"-1", L"-1000", 0, 0},   {L"x", L"", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "m_nShowAt " << c.showAt << ", m_nShowForMs " << c.showForMs);
        // Both names are set anew in each round, because the previous Run saved its own results
        // over them.
        key.SetString(L"m_nShowAt", c.showAt);
        key.SetString(L"m_nShowForMs", c.showForMs);
        SettingsValues v = Run();
        EXPECT_EQ(v.m_nShowAt, c.expectedAt);
        EXPECT_EQ(v.m_nShowForMs, c.expectedForMs);
    }
}

// Each layout's look is a short value of its own: a malformed one is skipped alone, one of a
// newer copy or of a layout not installed stays, and a look back to common leaves no value.
TEST_F(SettingsValuesTest, LayoutLooksAreOneValueEachInTheRegistryAndInTheIniFile) {
    // The registry round comes first and the INI round second; the cleanup at the end of the loop
    // keeps them apart.
    for (bool ini : {false, true}) {
        SCOPED_TRACE(ini ? "INI file" : "registry");
        // The name ends in the layout's number in hexadecimal and the text has parts separated by
        // commas, where an empty part means no value of its own. The second entry carries an extra
        // part, and the third has a text that loading refuses.
        const std::map<std::wstring, std::wstring> stored{
            {L"LayoutLook.04090409", L"US,,"},
            {L"LayoutLook.F0020409", L"DV,255,-16777216,later"},
            {L"LayoutLook.04190419", L"TOOLONG,,"},
            {L"LayoutLook.04230423", L"BY,,"},
        };
        // With the UTF-8 mark the file is read as UTF-8; without it the ANSI code page would
        // apply.
        std::string file = "\xEF\xBB\xBF";
        for (const auto& [name, text] : stored) {
            if (ini) {
                std::string line;
                // Narrowing each character is enough because all the stored names and texts are
                // ASCII.
                for (wchar_t ch : name + L" = " + text) line += static_cast<char>(ch);
                file += line + "\r\n";
            } else {
                key.SetString(name, text);
            }
        }
        // Has to be written before Run, since the presence of the file is what selects the INI
        // back end.
        if (ini) WriteBytes(dir.File(L"Orvane.ini"), file);
        // The edit removes one look and adds another with Cyrillic text, while the others stay
        // untouched.
        const SettingsValues loaded = Run([](SettingsValues& v) {
            v.m_mapLayoutLooks.erase(0x04090409);
            v.m_mapLayoutLooks[0x04220422] = {L"\u0423\u041A", 0x000000FF, std::nullopt};
        });
        // Shows the state before the edit, so 04090409 is still there and 04220422 is not. The
        // refused text has no entry, and -16777216 has become 0xFF000000.
        EXPECT_EQ(loaded.m_mapLayoutLooks, (LayoutLooks{{0x04090409, {L"US", std::nullopt, std::nullopt}},
                                                         {0xF0020409, {L"DV", 255, 0xFF000000}},
                                                         {0x04230423, {L"BY", std::nullopt, std::nullopt}}}));
        // The erased look leaves no value behind. The refused text and the extra part "later"
        // survive word for word, although the struct holds neither, and the new colour 0x000000FF
        // is written as 255.
        const std::map<std::wstring, std::wstring> expected{
            {L"LayoutLook.F0020409", L"DV,255,-16777216,later"},
            {L"LayoutLook.04190419", L"TOOLONG,,"},
            {L"LayoutLook.04230423", L"BY,,"},
            {L"LayoutLook.04220422", L"\u0423\u041A,255,"},
        };
        std::map<std::wstring, std::wstring> saved;
        if (ini) {
            CSettingsStore store([this] { return std::optional(dir.File(L"Orvane.exe")); });
            // A store used directly has to be given its names by Init before it holds any values.
            store.Init(kVendorKeyName, kProductName);
            for (const auto& [name, text] : store.Values())
                if (name.starts_with(L"LayoutLook.")) saved[name] = text;
            // Depends on the registry round having deleted its key; values left over from it would
            // fail here.
            EXPECT_TRUE(key.Values().empty());
        } else {
            for (const auto& [name, value] : key.Values())
                if (name.starts_with(L"LayoutLook.")) saved[name] = value.text;
        }
        EXPECT_EQ(saved, expected);
        // One more start reads the saved texts back, including the Cyrillic one, and finds no look
        // for the refused value.
        EXPECT_EQ(Run().m_mapLayoutLooks, (LayoutLooks{{0xF0020409, {L"DV", 255, 0xFF000000}},
                                                        {0x04230423, {L"BY", std::nullopt, std::nullopt}},
                                                        {0x04220422, {L"\u0423\u041A", 255, std::nullopt}}}));
        DeleteFileW(dir.File(L"Orvane.ini").c_str());
        // Clears the way for the INI round, which expects an empty key. The file deletion above
        // does nothing in the registry round, where no file was written.
        RegDeleteTreeW(HKEY_CURRENT_USER, kKeyPath.c_str());
    }
}

TEST_F(SettingsValuesTest, WithAnIniFileTheRegistryIsNeitherReadNorWritten) {
    key.SetString(L"m_bViewFlag", L"FALSE");
    key.SetString(L"First", L"FALSE");
    auto before = key.Values();
    // An empty file is enough to select the INI back end.
    WriteBytes(dir.File(L"Orvane.ini"), "");
    SettingsValues v = Run();
    EXPECT_TRUE(v.m_bViewFlag);
    // The registry says "First" is FALSE, but the INI file has no such value, so this counts as a
    // first start.
    EXPECT_EQ(autorunRegistrations, 1);
    EXPECT_EQ(key.Values(), before);
    // Values are written in name order after the UTF-8 mark, and an empty text still leaves the
    // space behind its equals sign.
    EXPECT_EQ(ReadBytes(dir.File(L"Orvane.ini")),
              "\xEF\xBB\xBF"
              "First = FALSE\r\n"
              "m_bHideFullScreen = TRUE\r\n"
              "m_bScreenReaderMode = TRUE\r\n"
              "m_bShowCapsLock = TRUE\r\n"
              "m_bShowInputMode = TRUE\r\n"
              "m_bTransparent = 100\r\n"
              "m_bViewFlag = TRUE\r\n"
              "m_bViewLarge = FALSE\r\n"
              "m_bViewTrayLang = TRUE\r\n"
              "m_crBKIconAcronym = -1\r\n"
              "m_crIconAcronym = 0\r\n"
              "m_eIconPosition = 2\r\n"
              "m_nShowAt = 0\r\n"
              "m_nShowForMs = 0\r\n"
              "m_strExcludedPrograms = \r\n"
              "m_wLanguageID = " + std::to_string(GetUserDefaultLangID()) + "\r\n");
}

// An INI file that stops being readable part-way may hold "First" = FALSE beyond that point:
// such a start must not write the start-with-Windows entry the user may have removed.
TEST_F(SettingsValuesTest, AFileNotReadWholeNeverRegistersAutorun) {
    WriteBytes(dir.File(L"Orvane.ini"), "m_bViewFlag = FALSE\r\nFirst = FALSE\r\n");
    // Reads the real file, then drops "First" and reports failure, as if reading had stopped after
    // the first line.
    const auto firstLineOnly = [](const std::wstring& path, ValueMap& values) {
        EXPECT_EQ(LoadIniFile(path, values), IniLoad::Read);
        values.erase(L"First");
        return IniLoad::Failed;
    };
    SettingsValues v = Run({}, firstLineOnly);
    // What was read before the failure still counts: the default would be TRUE.
    EXPECT_FALSE(v.m_bViewFlag);
    // "First" is missing as on a first start, so the failed read alone must hold the registration
    // back.
    EXPECT_EQ(autorunRegistrations, 0);
    // Read whole, the same file is no first start either.
    Run();
    // Also relies on the failed run having left the file alone, so that its "First = FALSE" is
    // still there to be read.
    EXPECT_EQ(autorunRegistrations, 0);
}

}  // namespace

/*
 * Runs the INI parser, loader and saver mostly against real files in a TempDir. Reading goes from
 * CTextFileReader through ReadIniValues into a ValueMap, and LoadIniFile adds a result that tells
 * a file that did not open from one whose reading failed. Saving is checked byte by byte, together
 * with what stays on disk after success or failure: the target file and the temporary file beside
 * it.
 */
#include "settings/ini_file.h"

#include <gtest/gtest.h>

#include "tests/unit/test_support.h"

using namespace testing_support;

namespace {

// Reads through an explicit reader instead of LoadIniFile, and also checks that ReadIniValues
// leaves that reader closed.
ValueMap ReadIni(const std::wstring& path) {
    ValueMap values;
    CTextFileReader reader(path);
    ReadIniValues(reader, values);
    EXPECT_FALSE(reader.IsOpen());
    return values;
}

TEST(IniFile, LinesAreParsedTolerantly) {
    using Entry = std::pair<std::wstring, std::wstring>;
    // nullopt means the line gives no entry, which differs from an entry with an empty name. The
    // first equals sign splits, so "a = b = c" keeps "b = c". Spaces are trimmed but a tab stays
    // in the name, and a bracket rejects the line only as its very first character.
    struct Case {
        const wchar_t* line;
        std::optional<Entry> entry;
    } cases[] = {
        {L"", std::nullopt},
        {L"[Section]", std::nullopt},
        {L"[a=b", std::nullopt},
        {L"no equals sign", std::nullopt},
        {L"; comment", std::nullopt},
        {L"m_bViewFlag=FALSE", Entry{L"m_bViewFlag", L"FALSE"}},
        {L"  name  =  value  ", Entry{L"name", L"value"}},
        {L"m_bViewFlag\t= FALSE", Entry{L"m_bViewFlag\t", L"FALSE"}},
        {L"a = b = c", Entry{L"a", L"b = c"}},
        {L"= orphan", Entry{L"", L"orphan"}},
        {L"   =   ", Entry{L"", L""}},
        {L";key=1", Entry{L";key", L"1"}},
        {L" [x = 1", Entry{L"[x", L"1"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseIniLine(c.line), c.entry) << c.line;
}

TEST(IniFile, FirstOccurrenceOfANameWinsAndHeadersAreSkipped) {
    TempDir dir;
    // Mixes CR LF, lone LF and lone CR as line ends. Names differing only in case stay separate
    // entries.
    WriteBytes(dir.File(L"a.ini"),
               "[Orvane]\r\nm_bViewLarge = TRUE\r\n\r\nm_bViewLarge = FALSE\n[Other]\rfirst=1\r\nFirst=2\r\n");
    EXPECT_EQ(ReadIni(dir.File(L"a.ini")),
              (ValueMap{{L"m_bViewLarge", L"TRUE"}, {L"first", L"1"}, {L"First", L"2"}}));
}

TEST(IniFile, Utf16FilesAreRead) {
    TempDir dir;
    // The explicit length keeps the embedded zero bytes: mark, k, =, U+043F, CR and LF take two
    // bytes each, 12 in all.
    WriteBytes(dir.File(L"le.ini"), std::string("\xFF\xFEk\0=\0\x3F\x04\r\0\n\0", 12));
    WriteBytes(dir.File(L"be.ini"), std::string("\xFE\xFF\0k\0=\x04\x3F", 8));
    EXPECT_EQ(ReadIni(dir.File(L"le.ini")), (ValueMap{{L"k", L"\u043F"}}));
    EXPECT_EQ(ReadIni(dir.File(L"be.ini")), (ValueMap{{L"k", L"\u043F"}}));
}

TEST(IniFile, LoadTellsAMissingFileFromOneReadWhole) {
    TempDir dir;
    ValueMap values;
    EXPECT_EQ(LoadIniFile(dir.File(L"missing.ini"), values), IniLoad::NotOpened);
    EXPECT_TRUE(values.empty());
    WriteBytes(dir.File(L"Orvane.ini"), "a = 1\r\nb=2");
    EXPECT_EQ(LoadIniFile(dir.File(L"Orvane.ini"), values), IniLoad::Read);
    EXPECT_EQ(values, (ValueMap{{L"a", L"1"}, {L"b", L"2"}}));
}

#ifndef _WIN32
TEST(IniFile, AReadErrorIsReportedAndKeepsWhatCameBefore) {
    // A folder in the file's place opens here and fails at the first read.
    TempDir dir;
    std::filesystem::create_directory(dir.Path() / "Orvane.ini");
    // Starts non-empty so that a load that cleared the map before failing would show.
    ValueMap values{{L"kept", L"1"}};
    EXPECT_EQ(LoadIniFile(dir.File(L"Orvane.ini"), values), IniLoad::Failed);
    EXPECT_EQ(values, (ValueMap{{L"kept", L"1"}}));
}
#endif

TEST(IniFile, SaveWritesSortedUtf8LinesWithMark) {
    TempDir dir;
    std::wstring path = dir.File(L"Orvane.ini");
    // Listed out of order on purpose; the saved order puts the capital F before the small letters.
    ValueMap values{{L"m_eIconPosition", L"2"}, {L"First", L"FALSE"}, {L"m_crBKIconAcronym", L"-1"},
                    {L"m_crIconAcronym", L"0"}, {L"z", L"\u043F"}};
    ASSERT_TRUE(SaveIniFile(path, values));
    EXPECT_EQ(ReadBytes(path),
              "\xEF\xBB\xBF"
              "First = FALSE\r\n"
              "m_crBKIconAcronym = -1\r\n"
              "m_crIconAcronym = 0\r\n"
              "m_eIconPosition = 2\r\n"
              "z = \xD0\xBF\r\n");
    EXPECT_FALSE(Exists(IniTempPath(path)));
    EXPECT_EQ(ReadIni(path), values);
}

TEST(IniFile, SaveReplacesTheOldContentWhole) {
    TempDir dir;
    std::wstring path = dir.File(L"Orvane.ini");
    // Much longer than the new content, so any old tail left behind would show.
    WriteBytes(path, std::string(5000, 'x'));
    ASSERT_TRUE(SaveIniFile(path, ValueMap{{L"a", L"1"}}));
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF" "a = 1\r\n");
}

TEST(IniFile, SaveIntoAMissingFolderFailsQuietly) {
    TempDir dir;
    std::wstring path = dir.File(L"gone/Orvane.ini");
    EXPECT_FALSE(SaveIniFile(path, ValueMap{{L"a", L"1"}}));
    EXPECT_FALSE(Exists(path));
}

#ifndef _WIN32
TEST(IniFile, SaveThatFailsHalfWayLeavesTheOldFileAndNoTemporaryFile) {
    // The temporary file leads to a device on which every write fails with a full disk.
    TempDir dir;
    std::wstring path = dir.File(L"Orvane.ini");
    WriteBytes(path, "old = content\r\n");
    std::filesystem::create_symlink("/dev/full", std::filesystem::path(IniTempPath(path)));
    ValueMap values;
    for (int i = 0; i < 100; ++i) values[L"v" + std::to_wstring(i)] = std::wstring(50, L'x');
    EXPECT_FALSE(SaveIniFile(path, values));
    EXPECT_EQ(ReadBytes(path), "old = content\r\n");
    // is_symlink looks at the link itself, whereas Exists would follow it to the device.
    EXPECT_FALSE(std::filesystem::is_symlink(std::filesystem::path(IniTempPath(path))));
}
#endif

}  // namespace

// What the text file classes do with the Win32 file system: errors, sharing, code pages.
#include "settings/text_file.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/unique_handle.h"
#include "tests/unit/test_support.h"
#include "tests/win/win_test_support.h"

using namespace testing_support;

namespace {

TEST(TextFileWin32, WriteErrorThrowsTheSystemCodeAndClosesTheFile) {
    // Wine maps Z:\dev\full to the Linux device on which every write fails with a full disk.
    CTextFileWriter writer(L"Z:\\dev\\full", CTextFile::ENCODING_UTF8);
    ASSERT_TRUE(writer.IsOpen());
    std::wstring large(5000, L'x');
    try {
        writer.WriteString(large.c_str());  // the first full buffer is written out and fails
        FAIL() << "no exception";
    } catch (const CTextFileException& e) {
        EXPECT_EQ(e.m_dwError, static_cast<uint32_t>(ERROR_DISK_FULL));
    }
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_NO_THROW(writer.Close());
}  // and the destructor does not write again

TEST(TextFileWin32, ReaderSharesReadingOnlyAndWriterSharesNothing) {
    TempDir dir;
    std::wstring path = dir.File(L"shared.txt");
    WriteBytes(path, "x");
    {
        CTextFileReader reader(path);
        CTextFileReader second(path);
        EXPECT_TRUE(second.IsOpen());
        CTextFileWriter writer(path, CTextFile::ENCODING_UTF8);
        EXPECT_FALSE(writer.IsOpen());
    }
    CTextFileWriter writer(path, CTextFile::ENCODING_UTF8);
    ASSERT_TRUE(writer.IsOpen());
    CTextFileReader reader(path);
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_TRUE(reader.IsEof());
}

TEST(TextFileWin32, AnsiWriterReplacesWhatTheCodePageCannotHold) {
    if (GetACP() != 1252)
        ORVANE_SKIP_UNLESS_REQUIRED(L"ORVANE_TEST_LANE", "expectation written for code page 1252, not " + std::to_string(GetACP()));
    TempDir dir;
    std::wstring path = dir.File(L"ansi.txt");
    {
        CTextFileWriter writer(path, CTextFile::ENCODING_ANSI);
        writer.WriteString(L"\u00E9");
        EXPECT_FALSE(writer.UsedDefaultChar());
        writer.WriteString(L"\u043F");
        EXPECT_TRUE(writer.UsedDefaultChar());
        writer.WriteString(L"a");
        EXPECT_TRUE(writer.UsedDefaultChar());  // never reset
    }
    EXPECT_EQ(ReadBytes(path), "\xE9?a");
}

}  // namespace

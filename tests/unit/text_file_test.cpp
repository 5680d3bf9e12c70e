/*
 * Checks the text reader and writer against exact bytes on disk. Parameterized cases pair file
 * bytes with the expected encoding and lines, or text with the expected bytes, and separate tests
 * cover long lines, rewinding, round trips and files that cannot be opened. ReadAllLines hides the
 * two read calls, one for ANSI bytes and one for wide text, so that every encoding is compared as
 * wide strings.
 */
#include "settings/text_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/unit/test_support.h"

using namespace testing_support;

namespace {

// Every line of the file; ANSI bytes are widened one by one so the test needs no code page.
std::vector<std::wstring> ReadAllLines(CTextFileReader& reader) {
    std::vector<std::wstring> lines;
    // The limit turns a reader that never reports the end into a failed comparison instead of a
    // hanging test.
    for (int guard = 0; guard < 100000; ++guard) {
        if (reader.GetEncoding() == CTextFile::ENCODING_ANSI) {
            std::string bytes;
            if (!reader.ReadLineA(bytes)) break;
            std::wstring line;
            // Going through unsigned char prevents sign extension: byte 0xEF must become U+00EF,
            // not a value with its high bits set.
            for (char b : bytes) line += static_cast<wchar_t>(static_cast<unsigned char>(b));
            lines.push_back(line);
        } else {
            std::wstring line;
            if (!reader.ReadLine(line)) break;
            lines.push_back(line);
        }
    }
    return lines;
}

// One file and what reading it must give. The name becomes part of the test's name, so it must be
// unique and made of letters and digits.
struct ReadCase {
    const char* name;
    Bytes bytes;
    CTextFile::Encoding encoding;
    std::vector<std::wstring> lines;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class TextFileRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TextFileRead, DetectsEncodingAndSplitsLines) {
    const ReadCase& c = GetParam();
    TempDir dir;
    std::wstring path = dir.File(L"in.txt");
    WriteBytes(path, c.bytes);

    CTextFileReader reader(path);
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_EQ(reader.GetEncoding(), c.encoding);
    EXPECT_EQ(ReadAllLines(reader), c.lines);
    // Once at the end, a further read leaves the line alone and says no.
    std::wstring untouched = L"keep";
    std::string untouchedA = "keep";
    // Both calls are tried whatever the encoding, since each must refuse at the end.
    EXPECT_FALSE(reader.ReadLine(untouched));
    EXPECT_FALSE(reader.ReadLineA(untouchedA));
    EXPECT_EQ(untouched, L"keep");
    EXPECT_EQ(untouchedA, "keep");
}

// A string rather than a character, so that + joins it with literals and with itself.
const std::wstring kFFFD(1, static_cast<wchar_t>(0xFFFD));

// Cases with zero bytes pass an explicit length, because a plain literal would end at the first
// zero. Literals are split after a mark where the next letter, such as a, would be read as another
// hex digit. Only CR followed by LF counts as one line end, so "a\n\rb" has an empty line in the
// middle, and text after the last line end is always a line, even when empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFileRead,
    ::testing::Values(
        ReadCase{"EmptyFileIsOneEmptyAnsiLine", "", CTextFile::ENCODING_ANSI, {L""}},
        ReadCase{"OneByteFileIsAnsi", "A", CTextFile::ENCODING_ANSI, {L"A"}},
        ReadCase{"Utf8BomOnly", "\xEF\xBB\xBF", CTextFile::ENCODING_UTF8, {L""}},
        ReadCase{"Utf16LeBomOnly", "\xFF\xFE", CTextFile::ENCODING_UTF16LE, {L""}},
        ReadCase{"BrokenUtf8BomIsReadFromTheFirstByte", "\xEF\xBB\x41", CTextFile::ENCODING_ANSI,
                 {L"\xEF\xBB\x41"}},
        ReadCase{"CrLfSplits", "a\r\nb", CTextFile::ENCODING_ANSI, {L"a", L"b"}},
        ReadCase{"LoneCrAndLoneLfSplit", "a\rb\nc", CTextFile::ENCODING_ANSI, {L"a", L"b", L"c"}},
        ReadCase{"LfCrYieldsAnEmptyLine", "a\n\rb", CTextFile::ENCODING_ANSI, {L"a", L"", L"b"}},
        ReadCase{"TrailingTerminatorYieldsAnEmptyLastLine", "a\r\n", CTextFile::ENCODING_ANSI,
                 {L"a", L""}},
        ReadCase{"EmbeddedNullEndsTheLineText", std::string("ab\0cd\r\nx", 8),
                 CTextFile::ENCODING_ANSI, {L"ab", L"x"}},
        ReadCase{"Utf8TwoAndThreeByteSequences", "\xEF\xBB\xBF\xC3\xA9\xE2\x82\xAC\r\nz",
                 CTextFile::ENCODING_UTF8, {L"\u00E9\u20AC", L"z"}},
        ReadCase{"Utf8BeyondSixteenBitsGivesOneReplacementPerByte",
                 "\xEF\xBB\xBF\xF0\x9F\x98\x80", CTextFile::ENCODING_UTF8,
                 {kFFFD + kFFFD + kFFFD + kFFFD}},
        ReadCase{"Utf8LoneContinuationByte", "\xEF\xBB\xBF" "a\x80" "b", CTextFile::ENCODING_UTF8,
                 {L"a" + kFFFD + L"b"}},
        ReadCase{"Utf8SequenceCutByTheEndIsDropped", "\xEF\xBB\xBF" "a\xE2\x82",
                 CTextFile::ENCODING_UTF8, {L"a"}},
        ReadCase{"Utf16Le", std::string("\xFF\xFEh\0i\0\r\0\n\0\x3F\x04", 12),
                 CTextFile::ENCODING_UTF16LE, {L"hi", L"\u043F"}},
        ReadCase{"Utf16Be", std::string("\xFE\xFF\0h\0i\0\n\x04\x3F", 10),
                 CTextFile::ENCODING_UTF16BE, {L"hi", L"\u043F"}},
        ReadCase{"Utf16TrailingOddByteIsDropped", std::string("\xFF\xFEh\0i", 5),
                 CTextFile::ENCODING_UTF16LE, {L"h"}}),
    [](const ::testing::TestParamInfo<ReadCase>& p) { return std::string(p.param.name); });

TEST(TextFileRead, LongLinesComeBackWhole) {
    // 5000 units cross both the 1024-byte file buffer and the 1024-unit line buffer.
    std::wstring expected;
    for (int i = 0; i < 5000; ++i) expected += static_cast<wchar_t>(L'a' + i % 26);
    // The text is plain ASCII letters, so the same bytes serve for ANSI and, behind a mark, for
    // UTF-8. The short line that follows shows that the reader finds its place again after the
    // long one.
    Bytes ansi(expected.begin(), expected.end());
    Bytes utf8 = "\xEF\xBB\xBF" + ansi;

    TempDir dir;
    for (const Bytes& bytes : {ansi, utf8}) {
        WriteBytes(dir.File(L"long.txt"), bytes + "\r\nend");
        CTextFileReader reader(dir.File(L"long.txt"));
        EXPECT_EQ(ReadAllLines(reader), (std::vector<std::wstring>{expected, L"end"}));
    }
}

TEST(TextFileRead, RewindReadsTheSameLinesAgain) {
    TempDir dir;
    WriteBytes(dir.File(L"r.txt"), "one\r\ntwo");
    CTextFileReader reader(dir.File(L"r.txt"));
    auto first = ReadAllLines(reader);
    // The first pass ran to the end, so Rewind must also undo the end state, not just move the
    // position.
    reader.Rewind();
    EXPECT_EQ(ReadAllLines(reader), first);
    EXPECT_EQ(first, (std::vector<std::wstring>{L"one", L"two"}));
}

TEST(TextFileRead, MissingFileDoesNotThrowAndReadsNothing) {
    TempDir dir;
    CTextFileReader reader(dir.File(L"missing.txt"));
    EXPECT_FALSE(reader.IsOpen());
    // A reader that never opened already counts as being at the end, so a loop that tests IsEof
    // stops at once.
    EXPECT_TRUE(reader.IsEof());
    std::wstring line = L"keep";
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_EQ(line, L"keep");
}

// One text and the exact file it must produce, the encoding's mark included.
struct WriteCase {
    const char* name;
    CTextFile::Encoding encoding;
    std::wstring text;
    bool newLine;
    Bytes bytes;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class TextFileWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(TextFileWrite, EncodesText) {
    const WriteCase& c = GetParam();
    TempDir dir;
    std::wstring path = dir.File(L"out.txt");
    {
        CTextFileWriter writer(path, c.encoding);
        ASSERT_TRUE(writer.IsOpen());
        writer.WriteString(c.text.c_str());
        if (c.newLine) writer.WriteNewLine();
    }  // the destructor writes out the buffer
    EXPECT_EQ(ReadBytes(path), c.bytes);
}

// The surrogate pair is built from two numbers, so it stays two units even where wchar_t has 32
// bits. Each unit is encoded by itself as three bytes: 0xD83D gives ED A0 BD. The empty text with
// a new line shows the mark and the line end alone, and ANSI gets no mark.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFileWrite,
    ::testing::Values(
        WriteCase{"Utf8TwoBytes", CTextFile::ENCODING_UTF8, L"\u00E9", false, "\xEF\xBB\xBF\xC3\xA9"},
        WriteCase{"Utf8ThreeBytes", CTextFile::ENCODING_UTF8, L"\u20AC", false,
                  "\xEF\xBB\xBF\xE2\x82\xAC"},
        WriteCase{"Utf8NewLine", CTextFile::ENCODING_UTF8, L"a", true, "\xEF\xBB\xBF" "a\r\n"},
        WriteCase{"Utf8SurrogatesOneByOne", CTextFile::ENCODING_UTF8,
                  std::wstring{static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)}, false,
                  "\xEF\xBB\xBF\xED\xA0\xBD\xED\xB8\x80"},
        WriteCase{"Utf16LeNewLine", CTextFile::ENCODING_UTF16LE, L"", true,
                  std::string("\xFF\xFE\r\0\n\0", 6)},
        WriteCase{"Utf16Be", CTextFile::ENCODING_UTF16BE, L"A\u043F", false,
                  std::string("\xFE\xFF\0A\x04\x3F", 6)},
        WriteCase{"AnsiHasNoMark", CTextFile::ENCODING_ANSI, L"abc", true, "abc\r\n"}),
    [](const ::testing::TestParamInfo<WriteCase>& p) { return std::string(p.param.name); });

TEST(TextFileWrite, EveryEncodingReadsBackWhatWasWritten) {
    // Long enough to fill the write buffer several times.
    std::wstring line;
    // Every third unit is U+042F, two bytes in UTF-8, so the line takes 1000 * 2 + 2000 = 4000
    // bytes there and 6000 in UTF-16. Mixing the lengths lets characters fall at varying places in
    // the buffers.
    for (int i = 0; i < 3000; ++i) line += static_cast<wchar_t>(i % 3 == 0 ? 0x42F : L'a' + i % 26);
    TempDir dir;
    for (auto encoding : {CTextFile::ENCODING_UTF8, CTextFile::ENCODING_UTF16LE,
                          CTextFile::ENCODING_UTF16BE}) {
        SCOPED_TRACE(encoding);
        std::wstring path = dir.File(L"rt.txt");
        {
            CTextFileWriter writer(path, encoding);
            writer.WriteString(line.c_str());
            writer.WriteNewLine();
            writer.WriteString(L"second");
            // Closes explicitly, unlike EncodesText, so the destructor then meets a writer that is
            // already closed.
            writer.Close();
            EXPECT_FALSE(writer.IsOpen());
        }
        CTextFileReader reader(path);
        EXPECT_EQ(reader.GetEncoding(), encoding);
        EXPECT_EQ(ReadAllLines(reader), (std::vector<std::wstring>{line, L"second"}));
    }
}

TEST(TextFileWrite, FileThatCannotBeCreatedThrowsNothing) {
    TempDir dir;
    CTextFileWriter writer(dir.File(L"no-such-folder/out.txt"), CTextFile::ENCODING_UTF8);
    EXPECT_FALSE(writer.IsOpen());
    // Close must also be harmless on a writer that never opened, and the destructor follows it
    // here.
    EXPECT_NO_THROW(writer.Close());
}

}  // namespace

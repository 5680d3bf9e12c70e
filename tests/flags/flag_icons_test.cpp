// The Icons folder as the program meets it: one .ico per language of languages.csv, loaded the
// way the program loads flags (LoadImageW from a file at 16 and 24 pixels) and read back.
#include "framework/unique_handle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/flag_table.h"
#include "tests/support/host_path.h"
#include "tests/support/icon_picture.h"

using testing_support::Picture;
using testing_support::Pixel;
using testing_support::ReadIcon;

namespace {

const std::wstring& IconsFolder() {
    static const std::wstring folder = testing_support::HostPath(ORVANE_ICONS_DIR) + L"\\";
    return folder;
}

using Row = testing_support::FlagTableRow;

const std::vector<Row>& Table() {
    static const std::vector<Row> rows = testing_support::ReadFlagTable(testing_support::HostPath(ORVANE_FLAG_TABLE));
    return rows;
}

std::wstring Lower(std::wstring s) {
    for (auto& c : s) c = wchar_t(std::towlower(c));
    return s;
}

std::string Narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }

UniqueHicon LoadFlag(const std::wstring& fileName, int size) {
    return UniqueHicon(static_cast<HICON>(LoadImageW(
        nullptr, (IconsFolder() + fileName).c_str(), IMAGE_ICON, size, size, LR_LOADFROMFILE)));
}

Picture LoadPicture(const std::wstring& fileName, int size) {
    UniqueHicon icon = LoadFlag(fileName, size);
    return icon ? ReadIcon(icon.get()) : Picture{};
}

// Rows of the square that the 4:3 flag covers: full width, centred.
struct FlagRows {
    int top, bottom;  // bottom exclusive
};
FlagRows FlagRowsOf(int size) {
    const int height = size * 3 / 4;
    return {(size - height) / 2, (size - height) / 2 + height};
}

TEST(FlagTable, NamesAreWhatTheSystemReportsForTheirLanguage) {
    ASSERT_GE(Table().size(), 80u) << "table not read, or too short: " << ORVANE_FLAG_TABLE;
    std::set<std::wstring> names;
    for (const Row& row : Table()) {
        SCOPED_TRACE(Narrow(row.name));
        EXPECT_TRUE(names.insert(Lower(row.name)).second) << "listed twice";
        wchar_t system[128] = {};
        GetLocaleInfoW(row.lcid, LOCALE_SABBREVLANGNAME, system, 128);
        EXPECT_EQ(std::wstring(system), row.name) << "lcid 0x" << std::hex << row.lcid;
    }
}

// The indicator's two sides at 100, 125, 150 and 200 %, and 64 to shrink from for the sides
// in between.
const std::set<int> kShippedSides{16, 20, 24, 30, 32, 36, 48, 64};

TEST(FlagIcons, EveryLanguageHasAFileWithEverySideOf32BitsAndTheNoticeIsBesideThem) {
    for (const Row& row : Table()) {
        SCOPED_TRACE(Narrow(row.name));
        std::ifstream in(std::filesystem::path(IconsFolder() + row.name + L".ico"), std::ios::binary);
        ASSERT_TRUE(in) << "no file";
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
        ASSERT_GE(bytes.size(), 6u);
        auto word = [&](size_t at) { return bytes[at] | bytes[at + 1] << 8; };
        EXPECT_EQ(word(0), 0);  // reserved
        EXPECT_EQ(word(2), 1);  // icon, not cursor
        ASSERT_EQ(word(4), int(kShippedSides.size()));
        ASSERT_GE(bytes.size(), 6u + kShippedSides.size() * 16);
        std::set<int> sizes;
        for (size_t i = 0; i < kShippedSides.size(); ++i) {
            const size_t entry = 6 + 16 * i;
            EXPECT_EQ(bytes[entry], bytes[entry + 1]) << "square";
            EXPECT_EQ(word(entry + 6), 32) << "bits per pixel";
            sizes.insert(bytes[entry]);
        }
        EXPECT_EQ(sizes, kShippedSides);
    }
    std::ifstream notice(std::filesystem::path(IconsFolder() + L"LICENSE-flag-icons.txt"));
    std::string text((std::istreambuf_iterator<char>(notice)), {});
    EXPECT_NE(text.find("MIT License"), std::string::npos);
    EXPECT_NE(text.find("Permission is hereby granted"), std::string::npos);
}

// Exactly what the program asks for, under the name as the table spells it and as a user
// might have typed it: file names are compared without regard to case.
TEST(FlagIcons, EveryLanguageLoadsReal16And24PixelIconsWhateverTheCaseOfItsName) {
    for (const Row& row : Table()) {
        const std::wstring upper = row.name + L".ico";
        std::wstring mixed = Lower(upper);
        mixed[0] = row.name[0];
        for (const std::wstring& fileName : {upper, Lower(upper), mixed}) {
            for (int size : {16, 24}) {
                SCOPED_TRACE(Narrow(fileName) + " at " + std::to_string(size));
                UniqueHicon icon = LoadFlag(fileName, size);
                ASSERT_TRUE(icon) << "LoadImageW failed, error " << GetLastError();
                ICONINFO info{};
                ASSERT_TRUE(GetIconInfo(icon.get(), &info));
                UniqueHbitmap color(info.hbmColor), mask(info.hbmMask);
                EXPECT_TRUE(info.fIcon);
                ASSERT_TRUE(color) << "monochrome";
                BITMAP bm{};
                ASSERT_TRUE(GetObjectW(color.get(), sizeof bm, &bm));
                EXPECT_EQ(bm.bmWidth, size);
                EXPECT_EQ(bm.bmHeight, size);
            }
        }
    }
}

TEST(FlagIcons, FlagSitsBetweenTransparentBandsAndItsEdgeStaysVisibleOnWhite) {
    for (const Row& row : Table()) {
        for (int size : {16, 24}) {
            SCOPED_TRACE(Narrow(row.name) + " at " + std::to_string(size));
            const Picture p = LoadPicture(row.name + L".ico", size);
            ASSERT_EQ(p.width, size);
            const FlagRows rows = FlagRowsOf(size);
            int bandInk = 0, flagInk = 0, lostOnWhite = 0;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const Pixel& px = p.At(x, y);
                    if (y < rows.top || y >= rows.bottom) {
                        bandInk += px.a != 0;
                        continue;
                    }
                    flagInk += px.a != 0;
                    const bool edge = y == rows.top || y == rows.bottom - 1 || x == 0 || x == size - 1;
                    // Icon alpha is straight: over white, colour c with alpha a shows
                    // c * a / 255 + 255 - a. An edge pixel that comes out white would let a
                    // white flag dissolve into a white background.
                    const int darkest = std::min({px.r, px.g, px.b}) * px.a / 255 + 255 - px.a;
                    if (edge && darkest > 235) ++lostOnWhite;
                }
            }
            EXPECT_EQ(bandInk, 0) << "pixels above or below the flag";
            EXPECT_GT(flagInk, size * (rows.bottom - rows.top) / 2) << "no flag drawn";
            EXPECT_EQ(lostOnWhite, 0) << "edge pixels that vanish on white";
        }
    }
}

struct ColourCase {
    const wchar_t* name;
    int size, x, y;
    COLORREF expected;
};

// Points well inside a field of the flag, away from the outline and from anti-aliased borders.
// They tell a flag from its neighbours in the table, so a picture landing in the wrong file
// shows here.
const ColourCase kColourCases[] = {
    {L"RUS", 24, 12, 5, RGB(0xff, 0xff, 0xff)},  {L"RUS", 24, 12, 12, RGB(0x00, 0x39, 0xa6)},
    {L"RUS", 24, 12, 18, RGB(0xd5, 0x2b, 0x1e)}, {L"RUS", 16, 8, 3, RGB(0xff, 0xff, 0xff)},
    {L"RUS", 16, 8, 7, RGB(0x00, 0x39, 0xa6)},   {L"RUS", 16, 8, 11, RGB(0xd5, 0x2b, 0x1e)},
    {L"UKR", 24, 12, 7, RGB(0x00, 0x57, 0xb8)},  {L"UKR", 24, 12, 16, RGB(0xff, 0xd7, 0x00)},
    {L"UKR", 16, 8, 4, RGB(0x00, 0x57, 0xb8)},   {L"UKR", 16, 8, 11, RGB(0xff, 0xd7, 0x00)},
    {L"DEU", 24, 12, 5, RGB(0x00, 0x00, 0x00)},  {L"DEU", 24, 12, 12, RGB(0xff, 0x00, 0x00)},
    {L"DEU", 24, 12, 18, RGB(0xff, 0xcc, 0x00)}, {L"FRA", 24, 3, 12, RGB(0x00, 0x00, 0x91)},
    {L"FRA", 24, 12, 12, RGB(0xff, 0xff, 0xff)}, {L"FRA", 24, 20, 12, RGB(0xe1, 0x00, 0x0f)},
    {L"FRA", 16, 2, 8, RGB(0x00, 0x00, 0x91)},   {L"FRA", 16, 13, 8, RGB(0xe1, 0x00, 0x0f)},
    {L"ITA", 24, 3, 12, RGB(0x00, 0x92, 0x46)},  {L"ITA", 24, 20, 12, RGB(0xce, 0x2b, 0x37)},
    {L"PLK", 24, 12, 6, RGB(0xff, 0xff, 0xff)},  {L"PLK", 24, 12, 17, RGB(0xdc, 0x14, 0x3c)},
    {L"JPN", 24, 12, 12, RGB(0xbc, 0x00, 0x2d)}, {L"JPN", 24, 3, 6, RGB(0xff, 0xff, 0xff)},
    {L"DES", 24, 12, 12, RGB(0xff, 0xff, 0xff)}, {L"DES", 24, 3, 6, RGB(0xff, 0x00, 0x00)},
    {L"ENG", 24, 12, 12, RGB(0xc8, 0x10, 0x2e)}, {L"ENG", 16, 8, 8, RGB(0xc8, 0x10, 0x2e)},
    {L"ENC", 24, 2, 12, RGB(0xd5, 0x2b, 0x1e)},  {L"ENC", 24, 12, 5, RGB(0xff, 0xff, 0xff)},
    {L"ENC", 16, 14, 8, RGB(0xd5, 0x2b, 0x1e)},
};

TEST(FlagIcons, WellKnownFlagsShowTheirColours) {
    for (const ColourCase& c : kColourCases) {
        SCOPED_TRACE(Narrow(c.name) + " at " + std::to_string(c.size) + ", pixel " +
                     std::to_string(c.x) + "," + std::to_string(c.y));
        const Picture p = LoadPicture(std::wstring(c.name) + L".ico", c.size);
        ASSERT_EQ(p.width, c.size);
        const Pixel& px = p.At(c.x, c.y);
        EXPECT_EQ(px.a, 255);
        EXPECT_NEAR(px.r, GetRValue(c.expected), 24);
        EXPECT_NEAR(px.g, GetGValue(c.expected), 24);
        EXPECT_NEAR(px.b, GetBValue(c.expected), 24);
    }
}

}  // namespace

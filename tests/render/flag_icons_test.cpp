// Flag icons as the program loads them: from the real Icons folder for every language of the
// flag table, and the question mark, size by size, wherever a file gives no icon.
#include "render/flag_icons.h"
#include "render/flag_icon_sides.h"
#include "render/picture_downscale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "framework/unique_handle.h"
#include "res/resource.h"
#include "tests/support/icon_picture.h"
#include "tests/support/flag_table.h"
#include "tests/support/host_path.h"

namespace {

using testing_support::Picture;
using testing_support::Pixel;
using testing_support::ReadIcon;

std::wstring RealIconFolder() { return testing_support::HostPath(ORVANE_ICONS_DIR) + L"\\"; }

HINSTANCE Program() { return GetModuleHandleW(nullptr); }

// LR_SHARED makes repeated loads at one size return the same handle, which lets ExpectQuestionMark
// compare handles and not just pixels. The system owns the icon, so no caller destroys it.
HICON QuestionMark(int size) {
    return static_cast<HICON>(LoadImageW(Program(), MAKEINTRESOURCEW(IDI_UNKNOWN_FLAG), IMAGE_ICON, size, size,
                                         LR_SHARED | LR_CREATEDIBSECTION));
}

// Languages of the flag table (name,lcid,...), as layouts of those languages would list them.
std::vector<HKL> FlagTableLayouts() {
    std::vector<HKL> layouts;
    for (const auto& row : testing_support::ReadFlagTable(testing_support::HostPath(ORVANE_FLAG_TABLE))) {
        // Only the language word of the lcid counts. It goes into both halves of the handle, so
        // 0x0409 becomes the layout 0x04090409.
        const UINT_PTR language = row.lcid & 0xFFFF;
        layouts.push_back(reinterpret_cast<HKL>(language << 16 | language));
    }
    return layouts;
}

int VisiblePixels(const Picture& p) {
    return int(std::count_if(p.pixels.begin(), p.pixels.end(), [](const Pixel& px) { return px.a > 0; }));
}

// For the maps of LoadFlagIconMaps, which borrow the shared icon: not owned, the very same handle,
// and the right pixels at this size. An ASSERT here leaves only this function, so the calling test
// goes on to its next check.
void ExpectQuestionMark(const MapIcon& icon, int size) {
    EXPECT_FALSE(icon.owned());
    ASSERT_NE(icon.get(), nullptr);
    EXPECT_EQ(icon.get(), QuestionMark(size));
    const Picture p = ReadIcon(icon.get());
    EXPECT_EQ(p.width, size);
    EXPECT_EQ(p.pixels, ReadIcon(QuestionMark(size)).pixels);
}

// A folder of its own for each test, removed with everything in it.
class ScratchIcons {
public:
    ScratchIcons() {
        wchar_t name[32];
        // The process id keeps test programs running side by side apart, the counter keeps folders
        // within one program apart.
        swprintf(name, 32, L"orvane-flags-%lu-%lu", GetCurrentProcessId(), ++s_count);
        m_path = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directories(m_path);
    }
    ~ScratchIcons() {
        // The overload with an error code does not throw, so a file that cannot be removed does
        // not end the program from a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    // Ends with a backslash, like RealIconFolder, so that a file name or a subfolder can be
    // appended directly.
    std::wstring Folder() const { return m_path.wstring() + L"\\"; }
    void Write(const std::wstring& fileName, const std::vector<unsigned char>& bytes) const {
        std::ofstream out(m_path / fileName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

private:
    static inline unsigned long s_count = 0;
    std::filesystem::path m_path;
};

// A file that cannot be opened gives an empty vector and no error, so callers check the size
// before cutting pieces out of it.
std::vector<unsigned char> ReadFile(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// An .ico file with one 32-bit image of `size` pixels in one opaque colour.
std::vector<unsigned char> OneImageIco(int size, Pixel colour) {
    std::vector<unsigned char> bytes;
    auto put16 = [&](unsigned v) { bytes.push_back(BYTE(v)), bytes.push_back(BYTE(v >> 8)); };
    auto put32 = [&](unsigned v) { put16(v & 0xFFFF), put16(v >> 16); };
    // The mask has one bit per pixel and its rows are padded to 32 bits: 4 bytes for 16 or 24
    // pixels, 8 bytes for 48.
    const unsigned maskRow = ((size + 31) / 32) * 4;
    // Header, colour rows and mask rows. For 16 pixels that is 40 + 1024 + 64 = 1128 bytes. It
    // must agree with what is appended below, because the directory entry states it.
    const unsigned imageBytes = 40 + size * size * 4 + maskRow * size;
    put16(0), put16(1), put16(1);                                   // icon directory, one image
    // Width and height are single bytes here, so the size has to stay below 256.
    bytes.push_back(BYTE(size)), bytes.push_back(BYTE(size));       // width, height
    bytes.push_back(0), bytes.push_back(0), put16(1), put16(32);    // colours, reserved, planes, bits
    // The image follows directly after the 6-byte directory header and its single 16-byte entry,
    // at offset 22.
    put32(imageBytes), put32(6 + 16);                               // size and offset of the image
    // The height is doubled because the header counts the colour rows and the mask rows together.
    put32(40), put32(size), put32(size * 2), put16(1), put16(32);   // BITMAPINFOHEADER, XOR + AND high
    // The remaining 24 of the header's 40 bytes; zero means uncompressed, with no palette.
    for (int i = 0; i < 6; ++i) put32(0);
    // Pixels are stored blue first. Rows run bottom-up in this format, which makes no difference
    // with a single colour.
    for (int i = 0; i < size * size; ++i)
        bytes.insert(bytes.end(), {colour.b, colour.g, colour.r, colour.a});
    // Mask bits of zero mark the whole square as opaque.
    bytes.insert(bytes.end(), maskRow * size, 0);
    return bytes;
}

TEST(FlagIconMaps, EveryLanguageOfTheFlagTableLoadsItsOwnFlagInBothSizes) {
    const std::vector<HKL> layouts = FlagTableLayouts();
    // Guards against a flag table that was not found or read only in part: with few or no rows the
    // loops below would pass without testing much.
    ASSERT_GE(layouts.size(), 80u);
    const LayoutNames names = BuildLayoutTable(layouts);
    const FlagIcons flags = LoadFlagIconMaps(names, RealIconFolder(), Program());
    // Compared with the names and not with the layouts, since the maps are keyed by the entries of
    // the name table.
    ASSERT_EQ(flags.small.size(), names.size());
    ASSERT_EQ(flags.large.size(), names.size());
    for (const auto& [key, name] : names) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        for (const auto& [size, map] : {std::pair{16, &flags.small}, std::pair{24, &flags.large}}) {
            const MapIcon& icon = map->at(key);
            EXPECT_TRUE(icon.owned()) << size << " px is the question mark";
            const Picture p = ReadIcon(icon.get());
            EXPECT_EQ(p.width, size);
            EXPECT_EQ(p.height, size);
            // A quarter of the square, 64 of 256 pixels or 144 of 576, rules out an icon that
            // loaded but is nearly blank.
            EXPECT_GE(VisiblePixels(p), size * size / 4) << "a flag covers much of its square";
            // Ownership alone would not reveal a flag file that itself holds the question mark.
            EXPECT_NE(p.pixels, ReadIcon(QuestionMark(size)).pixels);
        }
    }
}

TEST(FlagIconMaps, NamesAreFoundWhateverTheirCase) {
    ScratchIcons folder;
    // One image of 24 pixels, so the small icon checked below has to come from scaling it.
    folder.Write(L"Xyz.ico", OneImageIco(24, {0, 0, 255, 255}));
    const LayoutNames names{{0x0409, L"enu"}, {0x0419, L"rUs"}, {0x0422, L"XYZ"}};
    for (const std::wstring& where : {RealIconFolder(), folder.Folder()}) {
        const FlagIcons flags = LoadFlagIconMaps(names, where, Program());
        for (const auto& [key, name] : names) {
            // Each name is checked only in the folder that has its file: 0x0422 in the scratch
            // folder, the other two in the real one. The other pairings would rightly give the
            // question mark.
            if ((where == folder.Folder()) != (key == 0x0422)) continue;
            SCOPED_TRACE(std::string(name.begin(), name.end()));
            EXPECT_TRUE(flags.small.at(key).owned());
            EXPECT_TRUE(flags.large.at(key).owned());
        }
    }
}

TEST(FlagIconMaps, WithoutAUsableFileEachSizeFallsBackToTheQuestionMark) {
    ScratchIcons folder;
    const std::vector<unsigned char> real = ReadFile(RealIconFolder() + L"ENU.ico");
    // The cuts below take up to 670 bytes from the front, so the file must have been read and be
    // longer than that.
    ASSERT_GT(real.size(), 1000u);
    // ENU.ico holds its images from small to large: cut inside the first one, no size is whole.
    folder.Write(L"TRU.ico", std::vector<unsigned char>(real.begin(), real.begin() + 70 + 600));
    // The 6-byte header and four 16-byte entries, 70 bytes: entries that point at images, but no
    // image data.
    folder.Write(L"DIR.ico", std::vector<unsigned char>(real.begin(), real.begin() + 6 + 16 * 4));
    folder.Write(L"ZER.ico", {});
    folder.Write(L"PNG.ico", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'});
    // Bytes 4 and 5 of the header hold the number of images. The rest of the file stays intact, so
    // only the count can make the load fail.
    std::vector<unsigned char> noCount = real;
    noCount[4] = noCount[5] = 0;  // an icon directory of no images
    folder.Write(L"NUL.ico", noCount);
    std::vector<unsigned char> noise(4096);
    // Computed, not random, so a failure repeats. The first two bytes come out as 0 and 0xDD (7919
    // >> 3 is 989, low byte 0xDD), where an icon file has a reserved word of zero.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = BYTE(i * 7919 >> 3);
    folder.Write(L"NOI.ico", noise);
    // With an empty name the path ends in ".ico" alone. The file exists, so that case meets a
    // real, zero-length file and not a missing one.
    folder.Write(L".ico", {});

    struct Case {
        const char* what;
        std::wstring folder;
        std::wstring name;
    };
    const Case cases[] = {
        {"missing folder", folder.Folder() + L"nowhere\\", L"ENU"},
        {"missing file", folder.Folder(), L"ENU"},
        {"truncated image data", folder.Folder(), L"TRU"},
        {"only the directory", folder.Folder(), L"DIR"},
        {"zero length", folder.Folder(), L"ZER"},
        {"PNG header", folder.Folder(), L"PNG"},
        {"no images", folder.Folder(), L"NUL"},
        {"noise", folder.Folder(), L"NOI"},
        {"empty name (the file \".ico\")", folder.Folder(), L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The language stays the same while the name varies: the name picks the file, the language
        // is only the key in the maps.
        const FlagIcons flags = LoadFlagIconMaps({{0x0409, c.name}}, c.folder, Program());
        // A failed load still leaves an entry, so looking up a known language does not come back
        // empty.
        ASSERT_EQ(flags.small.size(), 1u);
        ASSERT_EQ(flags.large.size(), 1u);
        ExpectQuestionMark(flags.small.at(0x0409), 16);
        ExpectQuestionMark(flags.large.at(0x0409), 24);
    }
}

// The system's own reading of ENU.ico, kept for the life of the program and not to be destroyed by
// callers. There are two slots, one for 24 and one for everything else, so use it with 16 and 24
// only. A failed load is tried again at the next call.
HICON LoadImageReal(int size) {
    static UniqueHicon icons[2];
    UniqueHicon& icon = icons[size == 24];
    if (!icon)
        icon.reset(static_cast<HICON>(LoadImageW(nullptr, (RealIconFolder() + L"ENU.ico").c_str(), IMAGE_ICON,
                                                 size, size, LR_LOADFROMFILE)));
    return icon.get();
}

TEST(FlagIconMaps, TheTwoSizesFallBackIndependently) {
    ScratchIcons folder;
    const std::vector<unsigned char> real = ReadFile(RealIconFolder() + L"ENU.ico");
    // The 16 pixel image (the first) is whole; the file ends 1000 bytes after it, before the
    // 24 pixel one.
    auto dword = [&](size_t at) { return size_t(real[at] | real[at + 1] << 8 | real[at + 2] << 16 | real[at + 3] << 24); };
    // The first directory entry starts at byte 6, with the image's length at +8 and its offset at
    // +12; their sum is where the image ends. An image of 1128 bytes at offset 134 would end at
    // 1262.
    const size_t end16 = dword(6 + 12) + dword(6 + 8);
    folder.Write(L"CUT.ico", std::vector<unsigned char>(real.begin(), real.begin() + end16 + 1000));
    const FlagIcons flags = LoadFlagIconMaps({{0x0409, L"CUT"}}, folder.Folder(), Program());
    EXPECT_TRUE(flags.small.at(0x0409).owned());
    // Equal pixels show that the small icon is the file's own 16 pixel image, not one scaled from
    // something else.
    EXPECT_EQ(ReadIcon(flags.small.at(0x0409).get()).pixels, ReadIcon(LoadImageReal(16)).pixels);
    ExpectQuestionMark(flags.large.at(0x0409), 24);
}

// Covers both directions: 48 pixels shrunk to 16 and 24, and 16 pixels taken as they are and
// enlarged to 24. With a single colour, no way of scaling can change the centre pixel.
TEST(FlagIconMaps, AFileWithOneSizeIsScaledToTheOther) {
    ScratchIcons folder;
    folder.Write(L"BIG.ico", OneImageIco(48, {0, 0, 255, 255}));
    folder.Write(L"SML.ico", OneImageIco(16, {255, 0, 0, 255}));
    const FlagIcons flags = LoadFlagIconMaps({{0x0409, L"BIG"}, {0x0419, L"SML"}}, folder.Folder(), Program());
    struct Case {
        const IconMap* map;
        LayoutKey key;
        int size;
        Pixel colour;
    } cases[] = {{&flags.small, 0x0409, 16, {0, 0, 255, 255}}, {&flags.large, 0x0409, 24, {0, 0, 255, 255}},
                 {&flags.small, 0x0419, 16, {255, 0, 0, 255}}, {&flags.large, 0x0419, 24, {255, 0, 0, 255}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.key << " at " << std::dec << c.size);
        EXPECT_TRUE(c.map->at(c.key).owned());
        const Picture p = ReadIcon(c.map->at(c.key).get());
        ASSERT_EQ(p.width, c.size);
        EXPECT_EQ(p.At(c.size / 2, c.size / 2), c.colour);
    }
}

// The sides of scaled displays: taken from the file where it holds them, else shrunk from the
// next larger image by the area filter, else enlarged by the system; the question mark, drawn at
// the side and owned by the map, where there is no file.
TEST(FlagIconSides, TheFilesHoldEveryShippedSideAndOtherFilesNone) {
    // The sides are expected in ascending order, without repeats.
    EXPECT_EQ(IconFileSides(RealIconFolder() + L"ENU.ico"), (std::vector<int>{16, 20, 24, 30, 32, 36, 48, 64}));
    ScratchIcons folder;
    folder.Write(L"TXT.ico", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'c', 'o', 'n'});
    // A file that is no icon and a file that does not exist give the same answer, an empty list.
    EXPECT_TRUE(IconFileSides(folder.Folder() + L"TXT.ico").empty());
    EXPECT_TRUE(IconFileSides(folder.Folder() + L"NONE.ico").empty());
}

TEST(FlagIconSides, ASideTheFileHoldsIsTakenAsDrawn) {
    const IconMap flags = LoadFlagIconsAtSide({{0x0409, L"ENU"}}, RealIconFolder(), 36, Program());
    EXPECT_TRUE(flags.at(0x0409).owned());
    // Loaded straight from the file as the reference; 36 is among its sides, so nothing is scaled
    // on this path either.
    UniqueHicon exact(static_cast<HICON>(
        LoadImageW(nullptr, (RealIconFolder() + L"ENU.ico").c_str(), IMAGE_ICON, 36, 36, LR_LOADFROMFILE)));
    const Picture p = ReadIcon(flags.at(0x0409).get());
    ASSERT_EQ(p.width, 36);
    EXPECT_EQ(p.pixels, ReadIcon(exact.get()).pixels);
}

TEST(FlagIconSides, AMissingSideIsShrunkFromTheNextLargerImage) {
    // 28 pixels (175 %) lies between the file's 24 and 30.
    const IconMap flags = LoadFlagIconsAtSide({{0x0409, L"ENU"}}, RealIconFolder(), 28, Program());
    UniqueHicon larger(static_cast<HICON>(
        LoadImageW(nullptr, (RealIconFolder() + L"ENU.ico").c_str(), IMAGE_ICON, 30, 30, LR_LOADFROMFILE)));
    const Picture source = ReadIcon(larger.get());
    // Makes sure the reference really is the 30 pixel image, since DownscaleSquare is told that
    // side below.
    ASSERT_EQ(source.width, 30);
    std::vector<uint32_t> pixels(source.pixels.size());
    // Copies the four bytes of each pixel into one 32-bit word, the form DownscaleSquare takes.
    std::memcpy(pixels.data(), source.pixels.data(), pixels.size() * 4);
    const std::vector<uint32_t> shrunk = DownscaleSquare(pixels, 30, 28);
    const Picture p = ReadIcon(flags.at(0x0409).get());
    ASSERT_EQ(p.width, 28);
    // Must hold before the comparison below, which reads as many bytes as the shrunk picture has
    // from both.
    ASSERT_EQ(p.pixels.size(), shrunk.size());
    EXPECT_EQ(std::memcmp(p.pixels.data(), shrunk.data(), shrunk.size() * 4), 0);
    // The flag's transparent bands survive: the corners stay clear.
    EXPECT_EQ(p.At(0, 0).a, 0);
    EXPECT_EQ(p.At(14, 14).a, 255);
}

TEST(FlagIconSides, OneImageFilesAndMissingFiles) {
    ScratchIcons folder;
    folder.Write(L"BIG.ico", OneImageIco(48, {0, 0, 255, 255}));
    folder.Write(L"SML.ico", OneImageIco(16, {255, 0, 0, 255}));
    // At 36 pixels the three names take three routes: 48 is shrunk by the area filter, 16 is
    // enlarged by the system, and the last has no file.
    const IconMap flags = LoadFlagIconsAtSide({{0x0409, L"BIG"}, {0x0419, L"SML"}, {0x0422, L"NONE"}},
                                              folder.Folder(), 36, Program());
    struct Case {
        LayoutKey key;
        Pixel colour;
    } cases[] = {{0x0409, {0, 0, 255, 255}}, {0x0419, {255, 0, 0, 255}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.key);
        EXPECT_TRUE(flags.at(c.key).owned());
        const Picture p = ReadIcon(flags.at(c.key).get());
        ASSERT_EQ(p.width, 36);
        // Opposite corners, so that a 16 pixel picture left in one corner of the 36 pixel square
        // would fail.
        EXPECT_EQ(p.At(0, 0), c.colour);
        EXPECT_EQ(p.At(35, 35), c.colour);
    }
    // No file: the question mark at 36 pixels, the map's own.
    EXPECT_TRUE(flags.at(0x0422).owned());
    const Picture question = ReadIcon(flags.at(0x0422).get());
    EXPECT_EQ(question.width, 36);
    EXPECT_GT(VisiblePixels(question), 0);
}

TEST(FlagIconMaps, TheMapsOwnFileIconsAndOnlyBorrowTheQuestionMark) {
    // Outlives the maps on purpose: the bare handle is used afterwards to find out whether they
    // destroyed the icon.
    HICON fromFile = nullptr;
    {
        const FlagIcons flags = LoadFlagIconMaps({{0x0409, L"ENU"}, {0x0419, L"NONE"}}, RealIconFolder(), Program());
        fromFile = flags.small.at(0x0409).get();
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(fromFile, &info));
        // GetIconInfo hands out new bitmaps, which the caller has to delete; the icon itself is
        // untouched.
        DeleteObject(info.hbmColor), DeleteObject(info.hbmMask);
        EXPECT_EQ(flags.small.at(0x0419).get(), QuestionMark(16));
    }
    // The file's icon went with the maps; the shared question mark is still there for the next.
    ICONINFO info{};
    // The call fails on a destroyed icon, which shows that the map released it. No icon is created
    // between the end of the block and this check, so the handle value cannot have been given to
    // another.
    EXPECT_FALSE(GetIconInfo(fromFile, &info));
    ASSERT_TRUE(GetIconInfo(QuestionMark(16), &info));
    DeleteObject(info.hbmColor), DeleteObject(info.hbmMask);
    // A second load after the first maps are gone: had they destroyed the shared icon, this one
    // would have no valid question mark to borrow.
    const FlagIcons again = LoadFlagIconMaps({{0x0419, L"NONE"}}, RealIconFolder(), Program());
    ExpectQuestionMark(again.small.at(0x0419), 16);
}

TEST(FlagIconMaps, TheIconFolderIsBesideTheProgram) {
    struct Case {
        const wchar_t* module;
        const wchar_t* folder;
    } cases[] = {
        {L"C:\\Program Files\\Orvane\\Orvane.exe", L"C:\\Program Files\\Orvane\\Icons\\"},
        {L"\\\\server\\share\\Orvane.exe", L"\\\\server\\share\\Icons\\"},
        {L"Orvane.exe", L"Icons\\"},
        {L"", L"Icons\\"},
    };
    // Everything after the last backslash is replaced by the folder name. Without a backslash, as
    // in the last two cases, the result is a relative path.
    for (const Case& c : cases) EXPECT_EQ(IconFolderOf(c.module), c.folder);

    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring expected(self);
    // Keeps the backslash: "C:\T\t.exe" has its last one at index 4, and erasing from 5 leaves
    // "C:\T\".
    expected.erase(expected.rfind(L'\\') + 1);
    EXPECT_EQ(ProgramIconFolder(), expected + L"Icons\\");
}

}  // namespace

// The zip a user downloads: exactly the files we mean to ship, each ours or covered by a notice
// that travels with it, texts a Windows user can read, and the version Explorer shows.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "framework/unique_handle.h"
#include "settings/settings_values.h"
#include "tests/dist/dist_paths.h"
#include "tests/dist/package_manifest.h"
#include "tests/dist/zip_directory.h"
#include "tests/support/host_path.h"

namespace dist {
namespace {

constexpr char kZipFolder[] = "Orvane/";

// EXPECT rather than ASSERT, because a fatal assertion cannot leave a function that returns a
// value. After a failed read the caller goes on with an empty map, and the failure is already
// recorded.
std::map<std::string, PackageFile> PackageFiles() {
    auto files = LoadPackageFiles(PackageFilesPath(), FlagTablePath());
    EXPECT_TRUE(files) << "cannot read packaging/package-files.txt or the flag table";
    return files.value_or(std::map<std::string, PackageFile>{});
}

// The comparison is of whole vectors, so a missing, extra or doubled entry fails, and so does a
// right set of names in another order.
TEST(PackageTest, TheZipHoldsExactlyTheListedFilesInOneFolderInAFixedOrder) {
    const auto names = ReadZipNames(ZipPath());
    ASSERT_TRUE(names) << "cannot read " << testing::PrintToString(ZipPath());

    std::vector<std::string> expected;
    // Files only the installer puts in place are left out here, while the notice test below still
    // checks their owners.
    for (const auto& [path, file] : PackageFiles())
        if (!file.installerOnly) expected.push_back(kZipFolder + path);
    // The fixed order is the byte order of the full names, capitals before small letters.
    std::sort(expected.begin(), expected.end());

    EXPECT_EQ(*names, expected);
}

// Checks both directions: each owner in the list needs a heading, and each heading needs at least
// one file that claims it.
TEST(PackageTest, EveryFileIsOursOrCoveredByANoticeInThePackage) {
    const auto notices = ReadFileBytes(UnpackedFolder() + L"\\THIRD-PARTY-NOTICES.txt");
    const auto license = ReadFileBytes(UnpackedFolder() + L"\\LICENSE.txt");
    ASSERT_TRUE(notices);
    ASSERT_TRUE(license);
    const auto headings = NoticeHeadings(*notices);
    EXPECT_NE(license->find("MIT License"), std::string::npos);
    EXPECT_NE(license->find("the Orvane developers"), std::string::npos);

    // Collects the owners other than our own, each once however many files name it, for the
    // comparison with the headings at the end.
    std::set<std::string> claimed;
    for (const auto& [path, file] : PackageFiles()) {
        // The owner checks do not name the file themselves; the trace adds its path to their
        // failure messages.
        SCOPED_TRACE(path);
        EXPECT_FALSE(file.owners.empty());
        for (const auto& owner : file.owners) {
            if (owner == "Orvane") continue;
            EXPECT_TRUE(headings.contains(owner)) << "no section \"== " << owner << " ==\"";
            claimed.insert(owner);
        }
    }
    // A section no file needs any more is a sign that the list and the notices drifted apart.
    EXPECT_EQ(std::set<std::string>(headings.begin(), headings.end()), claimed);
}

TEST(PackageTest, FlagPicturesCarryTheirLicenceInTheirFolder) {
    const auto license = ReadFileBytes(UnpackedFolder() + L"\\Icons\\LICENSE-flag-icons.txt");
    ASSERT_TRUE(license);
    EXPECT_NE(license->find("Permission is hereby granted"), std::string::npos);
    EXPECT_NE(license->find("Panayiotis Lipiridis"), std::string::npos);
}

TEST(PackageTest, TextsHaveWindowsLineEnds) {
    for (const char* name : {"README.txt", "LICENSE.txt", "THIRD-PARTY-NOTICES.txt",
                             "Icons/LICENSE-flag-icons.txt"}) {
        SCOPED_TRACE(name);
        // BelowFolder turns the forward slash of the Icons entry into a backslash and joins it to
        // the folder.
        const auto text = ReadFileBytes(BelowFolder(UnpackedFolder(), name));
        ASSERT_TRUE(text);
        ASSERT_FALSE(text->empty());
        // The last line must be ended too; the loop below looks only at line feeds that exist and
        // would not notice a missing one.
        EXPECT_TRUE(text->ends_with("\r\n"));
        // Visits each LF and looks at the byte before it; at > 0 keeps the index valid when the
        // text begins with one. In "a\r\nb\n" the LF at 2 passes and the one at 4 fails. The fatal
        // assertion stops at the first bad one, so a text with bare line feeds throughout gives
        // one message, not thousands.
        for (std::size_t at = text->find('\n'); at != std::string::npos;
             at = text->find('\n', at + 1))
            ASSERT_TRUE(at > 0 && (*text)[at - 1] == '\r') << "bare LF at byte " << at;
    }
}

TEST(PackageTest, TheReadmeNamesTheRealPortableFileAndSettingsKey) {
    const auto readme = ReadFileBytes(UnpackedFolder() + L"\\README.txt");
    ASSERT_TRUE(readme);
    // Both names come from the constants, so changing one of them fails this test until the readme
    // follows.
    const std::string ini = testing_support::Utf8(kProductName) + ".ini";
    const std::string key = "HKEY_CURRENT_USER\\Software\\" + testing_support::Utf8(kVendorKeyName);
    EXPECT_NE(readme->find(ini), std::string::npos) << ini;
    EXPECT_NE(readme->find(key), std::string::npos) << key;
}

TEST(PackageTest, TheTextsNameTheVersionOfTheBuild) {
    const std::string version = testing_support::Utf8(Version());
    const auto readme = ReadFileBytes(UnpackedFolder() + L"\\README.txt");
    const auto notices = ReadFileBytes(UnpackedFolder() + L"\\THIRD-PARTY-NOTICES.txt");
    ASSERT_TRUE(readme);
    ASSERT_TRUE(notices);
    // The first 80 characters are enough to show a wrong title line without printing the whole
    // readme.
    EXPECT_TRUE(readme->starts_with("Orvane " + version + " - ")) << readme->substr(0, 80);
    EXPECT_NE(notices->find("Orvane-" + version + "-setup.exe"), std::string::npos);
    // A placeholder left anywhere in the text means that the version was not filled in there, even
    // if the checks above found it elsewhere. The loop takes pointers to avoid copying the texts.
    for (const std::string* text : {&*readme, &*notices})
        EXPECT_EQ(text->find("@VERSION@"), std::string::npos);
}

// The string of `name` in the version resource's US English, Unicode block.
std::optional<std::wstring> VersionString(const std::vector<BYTE>& info, const wchar_t* name) {
    // VerQueryValueW sets this to a place inside `info`, so the value is copied into a string
    // before it is returned and does not depend on the buffer's life.
    void* text = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    // An absent string and one of length 0 both give nothing, which never equals an expected text,
    // so the comparisons in the test fail for either.
    if (!VerQueryValueW(info.data(), path.c_str(), &text, &length) || length == 0)
        return std::nullopt;
    return std::wstring(static_cast<const wchar_t*>(text));
}

// Both binaries: the library is loaded into other programs, where inventory tools find it.
TEST(PackageTest, TheProgramAndTheLibraryCarryTheirVersion) {
    const struct {
        const wchar_t* file;
        const wchar_t* description;
    } cases[] = {
        {L"Orvane.exe", L"Orvane keyboard layout indicator"},
        {L"layoutwatch.dll", L"Orvane keyboard layout hook"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing_support::Utf8(c.file));
        const std::wstring path = UnpackedFolder() + L'\\' + c.file;
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
        // A size of 0 is how the call reports a failure, such as a missing file or one without a
        // version resource.
        ASSERT_GT(size, 0u);
        std::vector<BYTE> info(size);
        ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));

        EXPECT_EQ(VersionString(info, L"ProductName"), L"Orvane");
        EXPECT_EQ(VersionString(info, L"FileDescription"), c.description);
        EXPECT_EQ(VersionString(info, L"OriginalFilename"), c.file);
        EXPECT_EQ(VersionString(info, L"ProductVersion"), Version());
        EXPECT_EQ(VersionString(info, L"FileVersion"), Version());

        // The same version is stored a second time as binary numbers, apart from the strings, so
        // both have to be checked. The pointer leads into `info`, which must outlive its use.
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
        // Each 32-bit half holds two 16-bit parts: 0x00010004 and 0x00020000 give "1.4.2". The
        // fourth part is not in the text and has to be 0.
        const std::wstring numbers = std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L'.' +
                                     std::to_wstring(LOWORD(fixed->dwFileVersionMS)) + L'.' +
                                     std::to_wstring(HIWORD(fixed->dwFileVersionLS));
        EXPECT_EQ(numbers, Version());
        EXPECT_EQ(LOWORD(fixed->dwFileVersionLS), 0);
        EXPECT_EQ(fixed->dwFileVersionMS, fixed->dwProductVersionMS);
        EXPECT_EQ(fixed->dwFileVersionLS, fixed->dwProductVersionLS);
    }
}

// The shipped binaries carry no symbols nor debugging sections (stripped) and no link time, so
// the same sources give the same bytes.
TEST(PackageTest, TheBinariesAreStrippedAndCarryNoLinkTime) {
    for (const wchar_t* name : {L"Orvane.exe", L"layoutwatch.dll"}) {
        SCOPED_TRACE(testing_support::Utf8(name));
        const auto image = ReadFileBytes(UnpackedFolder() + L'\\' + name);
        ASSERT_TRUE(image);
        IMAGE_DOS_HEADER dos{};
        ASSERT_GE(image->size(), sizeof dos);
        // Headers are copied out with memcpy because the bytes of a string have no promised
        // alignment for these structs. Each copy comes after a check that the file is long enough
        // for it.
        std::memcpy(&dos, image->data(), sizeof dos);
        ASSERT_EQ(dos.e_magic, IMAGE_DOS_SIGNATURE);
        // The DOS header tells where the PE headers begin; the distance differs between files.
        const auto at = static_cast<std::size_t>(dos.e_lfanew);
        IMAGE_NT_HEADERS64 nt{};
        ASSERT_GE(image->size(), at + sizeof nt);
        std::memcpy(&nt, image->data() + at, sizeof nt);
        ASSERT_EQ(nt.Signature, IMAGE_NT_SIGNATURE);
        const IMAGE_FILE_HEADER& coff = nt.FileHeader;
        EXPECT_EQ(coff.Machine, IMAGE_FILE_MACHINE_AMD64);
        EXPECT_EQ(coff.TimeDateStamp, 0u);
        EXPECT_EQ(coff.PointerToSymbolTable, 0u);
        EXPECT_EQ(coff.NumberOfSymbols, 0u);

        // The section table follows the optional header, whose real length the file header gives.
        // With the PE headers at 128 and an optional header of 240 bytes it starts at 128 + 24 +
        // 240 = 392.
        const std::size_t sections = at + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) +
                                     coff.SizeOfOptionalHeader;
        // Covers the whole table at once, so the copies in the loop need no check of their own.
        ASSERT_GE(image->size(), sections + coff.NumberOfSections * sizeof(IMAGE_SECTION_HEADER));
        for (WORD i = 0; i < coff.NumberOfSections; ++i) {
            IMAGE_SECTION_HEADER section{};
            std::memcpy(&section, image->data() + sections + i * sizeof section, sizeof section);
            // A section name that fills all 8 bytes has no closing NUL; strnlen stops at the
            // field's end instead of running into the next member.
            const std::string sectionName(reinterpret_cast<const char*>(section.Name),
                                          strnlen(reinterpret_cast<const char*>(section.Name),
                                                  IMAGE_SIZEOF_SHORT_NAME));
            // Long names ("/4") point into the symbol table's strings: only debugging
            // sections have them.
            EXPECT_FALSE(sectionName.starts_with(".debug") || sectionName.starts_with("/"))
                << sectionName;
        }
    }
}

// The manifest the installer runs with: it must not ask for elevation, or Windows would ask for an
// administrator's password for a program that only writes into the user's own profile.
TEST(PackageTest, TheInstallerRunsWithTheUsersOwnRights) {
    // Loaded as data, the installer's code does not run; only its resources can be read.
    UniqueHmodule module(LoadLibraryExW(SetupPath().c_str(), nullptr,
                                        LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    ASSERT_TRUE(module) << "cannot load " << testing::PrintToString(SetupPath());
    // Stays empty when there is no manifest resource, and the asInvoker check then fails, so a
    // missing manifest does not pass.
    std::string manifest;
    if (HRSRC found = FindResourceW(module.get(), MAKEINTRESOURCEW(1), RT_MANIFEST)) {
        const auto* data =
            static_cast<const char*>(LockResource(LoadResource(module.get(), found)));
        // Resource data has no closing NUL to rely on, so its length comes from SizeofResource.
        // The copy is made while the module is still loaded.
        manifest.assign(data, SizeofResource(module.get(), found));
    }
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos) << manifest;
    EXPECT_EQ(manifest.find("requireAdministrator"), std::string::npos);
    EXPECT_EQ(manifest.find("highestAvailable"), std::string::npos);
}

}  // namespace
}  // namespace dist

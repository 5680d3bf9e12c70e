// The settings store with an INI file beside the program: real files under Wine.
#include <gtest/gtest.h>

#include "framework/unique_handle.h"
#include "settings/settings_store.h"
#include "tests/unit/test_support.h"
#include "tests/win/win_test_support.h"

using namespace testing_support;

namespace {

constexpr wchar_t kVendor[] = L"Orvane Ini Tests";

class IniBackend : public ::testing::Test {
protected:
    std::wstring Ini() const { return dir.File(L"Orvane.ini"); }
    CSettingsStore Loaded() {
        CSettingsStore store([this] { return std::optional(dir.File(L"Orvane.exe")); });
        store.Init(kVendor, L"Orvane");
        return store;
    }
    // Load, touch one value so there is something to save, save; returns the file's bytes.
    Bytes LoadAndSave() {
        CSettingsStore store = Loaded();
        EXPECT_TRUE(store.UsesIniFile());
        store.GetString(L"added", L"1");
        store.Save();
        return ReadBytes(Ini());
    }

    TempDir dir;
    ScratchKey key{L"Software\\Orvane Ini Tests"};
};

TEST_F(IniBackend, HandEditedFileIsNormalisedOnSave) {
    WriteBytes(Ini(),
               "; my settings\r\n"
               "[Orvane]\r\n"
               "m_bViewFlag=FALSE\r\n"
               "m_bViewFlag\t= TRUE\r\n"
               "\r\n"
               "m_bViewLarge = TRUE\n"
               "m_bViewLarge = FALSE\n"
               "[Other]\r\n"
               "zz = a = b\r");
    CSettingsStore store = Loaded();
    EXPECT_FALSE(store.GetBool(L"m_bViewFlag", true));
    EXPECT_TRUE(store.GetBool(L"m_bViewLarge", false));
    store.Save();
    EXPECT_EQ(ReadBytes(Ini()),
              "\xEF\xBB\xBF"
              "m_bViewFlag = FALSE\r\n"
              "m_bViewFlag\t = TRUE\r\n"
              "m_bViewLarge = TRUE\r\n"
              "zz = a = b\r\n");
    EXPECT_FALSE(key.Exists());
}

TEST_F(IniBackend, Utf16FileIsReadAndSavedBackAsUtf8) {
    WriteBytes(Ini(), std::string("\xFF\xFEv\0=\0\x3F\x04\r\0\n\0", 12));
    EXPECT_EQ(LoadAndSave(), "\xEF\xBB\xBF" "added = 1\r\nv = \xD0\xBF\r\n");
}

TEST_F(IniBackend, Utf8WithoutMarkIsReadInTheAnsiCodePage) {
    if (GetACP() != 1252)
        ORVANE_SKIP_UNLESS_REQUIRED(L"ORVANE_TEST_LANE", "expectation written for code page 1252, not " + std::to_string(GetACP()));
    WriteBytes(Ini(), "v = \xD0\xBF\r\n");  // a Cyrillic letter, seen as two Western letters
    EXPECT_EQ(LoadAndSave(), "\xEF\xBB\xBF" "added = 1\r\nv = \xC3\x90\xC2\xBF\r\n");
}

TEST_F(IniBackend, FileLockedAgainstReadingAtStartMeansTheRegistry) {
    WriteBytes(Ini(), "a = 1\r\n");
    UniqueFile lock(CreateFileW(Ini().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(lock);
    CSettingsStore store = Loaded();
    EXPECT_FALSE(store.UsesIniFile());
    store.SetString(L"b", L"2");
    store.Save();
    EXPECT_TRUE(key.Exists());
}

TEST_F(IniBackend, AFileThatCannotBeReadWholeIsNotRewrittenThisRun) {
    // Reading stops with an error after the first line (a disk or network error half-way; the
    // native lane causes a real one): the store gets what came before.
    const Bytes original = "\xEF\xBB\xBF" "First = FALSE\r\nm_bViewFlag = FALSE\r\nunknown = kept\r\n";
    WriteBytes(Ini(), original);
    CSettingsStore store([this] { return std::optional(dir.File(L"Orvane.exe")); },
                         [](const std::wstring& path, ValueMap& values) {
                             EXPECT_EQ(LoadIniFile(path, values), IniLoad::Read);
                             values.erase(std::next(values.begin()), values.end());
                             return IniLoad::Failed;
                         });
    store.Init(kVendor, L"Orvane");
    EXPECT_TRUE(store.UsesIniFile());
    EXPECT_TRUE(store.IniReadFailed());
    EXPECT_FALSE(store.GetBool(L"First", true));
    // The defaults stand in for what could not be read, but never reach the file.
    EXPECT_TRUE(store.GetBool(L"m_bViewFlag", true));
    store.SetString(L"added", L"1");
    store.Save();
    EXPECT_EQ(ReadBytes(Ini()), original);
    EXPECT_FALSE(Exists(IniTempPath(Ini())));
    EXPECT_FALSE(key.Exists());
    // The next run reads it whole and saves again.
    CSettingsStore next = Loaded();
    EXPECT_FALSE(next.IniReadFailed());
    EXPECT_FALSE(next.GetBool(L"m_bViewFlag", true));
    next.Save();
    EXPECT_EQ(ReadBytes(Ini()), original);
}

// Every way a save can fail leaves the previous file exactly as it was and no temporary file.
class IniSaveFailure : public IniBackend {
protected:
    const Bytes original = "\xEF\xBB\xBF" "keep = me\r\n";
    void SetUp() override { WriteBytes(Ini(), original); }
    void ExpectOldFileKept() {
        EXPECT_EQ(LoadAndSave(), original);
        EXPECT_FALSE(Exists(IniTempPath(Ini())));
    }
};

TEST_F(IniSaveFailure, ReadOnlyFile) {
    ASSERT_TRUE(SetFileAttributesW(Ini().c_str(), FILE_ATTRIBUTE_READONLY));
    ExpectOldFileKept();
    SetFileAttributesW(Ini().c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(IniSaveFailure, FileHeldOpenByAnotherProgram) {
    CSettingsStore store = Loaded();
    store.SetString(L"new", L"value");
    {
        UniqueFile lock(CreateFileW(Ini().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(lock);
        store.Save();
    }
    EXPECT_EQ(ReadBytes(Ini()), original);
    EXPECT_FALSE(Exists(IniTempPath(Ini())));
}

TEST_F(IniSaveFailure, TemporaryFileCannotBeCreated) {
    // A folder in the way stands for a folder we may not write into.
    ASSERT_TRUE(CreateDirectoryW(IniTempPath(Ini()).c_str(), nullptr));
    EXPECT_EQ(LoadAndSave(), original);
    RemoveDirectoryW(IniTempPath(Ini()).c_str());
}

// A disk that fills up while the new file is written: the lane mounts a small file system, the
// test fills it up to one free page, and the new content needs several.
class IniSaveOnFullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        auto folder = SmallDiskFolder();
        if (!folder) ORVANE_SKIP_UNLESS_REQUIRED(L"ORVANE_SMALL_DISK_REQUIRED", "the test lane mounted no small disk");
        m_folder = *folder;
        RemoveAll();
    }
    void TearDown() override { RemoveAll(); }
    void RemoveAll() {
        for (const wchar_t* name : {L"Orvane.ini", L"Orvane.ini.tmp", L"filler"})
            DeleteFileW((m_folder + name).c_str());
    }
    // Fills the disk, then frees exactly one page.
    void FillLeavingOnePage() {
        UniqueFile filler(CreateFileW((m_folder + L"filler").c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_ALWAYS, 0, nullptr));
        ASSERT_TRUE(filler);
        char chunk[512] = {};
        DWORD written = 0;
        while (WriteFile(filler.get(), chunk, sizeof chunk, &written, nullptr) && written == sizeof chunk) {
        }
        LARGE_INTEGER size{};
        ASSERT_TRUE(GetFileSizeEx(filler.get(), &size));
        size.QuadPart -= 4096;
        ASSERT_TRUE(SetFilePointerEx(filler.get(), size, nullptr, FILE_BEGIN));
        ASSERT_TRUE(SetEndOfFile(filler.get()));
    }

    std::wstring m_folder;
};

TEST_F(IniSaveOnFullDisk, SaveThatFailsHalfWayLeavesTheOldFile) {
    const std::wstring ini = m_folder + L"Orvane.ini";
    const Bytes original = "\xEF\xBB\xBF" "keep = me\r\n";
    WriteBytes(ini, original);
    CSettingsStore store([this] { return std::optional(m_folder + L"Orvane.exe"); });
    store.Init(kVendor, L"Orvane");
    ASSERT_TRUE(store.UsesIniFile());
    for (int i = 0; i < 100; ++i) store.SetString(L"value" + std::to_wstring(i), std::wstring(60, L'x'));
    FillLeavingOnePage();
    store.Save();
    EXPECT_EQ(ReadBytes(ini), original);
    EXPECT_FALSE(Exists(IniTempPath(ini)));

    // With room again, the same store saves everything.
    DeleteFileW((m_folder + L"filler").c_str());
    store.Save();
    Bytes saved = ReadBytes(ini);
    EXPECT_NE(saved.find("keep = me\r\n"), Bytes::npos);
    EXPECT_NE(saved.find("value99 = " + std::string(60, 'x') + "\r\n"), Bytes::npos);
}

}  // namespace

// The stored list of excluded programs: read from whatever the store holds, written back within
// the store's limit, and matched against executable names the way the file system compares them.
#include <gtest/gtest.h>

#include <string>

#include "tracking/full_screen.h"
#include "tracking/program_list.h"

namespace {

TEST(ProgramListTest, ParsingKeepsEachNameOnceAndSkipsWhatIsNoName) {
    struct Case {
        const wchar_t* stored;
        ProgramList expected;
    };
    const Case cases[] = {
        {L"", {}},
        {L"|||", {}},
        {L"   |  \t ", {}},
        {L"mstsc.exe", {L"mstsc.exe"}},
        {L" mstsc.exe |vlc.exe ", {L"mstsc.exe", L"vlc.exe"}},
        {L"|mstsc.exe||vlc.exe|", {L"mstsc.exe", L"vlc.exe"}},
        // The first spelling of a repeated name wins.
        {L"MSTSC.exe|mstsc.EXE|vlc.exe|Mstsc.Exe", {L"MSTSC.exe", L"vlc.exe"}},
        // A path is cut to its file name; names no file can have are dropped.
        {L"C:\\Windows\\System32\\mstsc.exe|D:/games/game.exe", {L"mstsc.exe", L"game.exe"}},
        {L"a<b.exe|what?.exe|c:|ok.exe|C:\\dir\\|..", {L"ok.exe"}},
        {L"my program.exe", {L"my program.exe"}},
        {L"Редактор.exe|РЕДАКТОР.EXE|Συντάκτης.exe|ΣΥΝΤΆΚΤΗΣ.exe", {L"Редактор.exe", L"Συντάκτης.exe"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored \"" << std::wstring(c.stored).size() << " characters\"");
        EXPECT_EQ(ParseProgramList(c.stored), c.expected);
    }
}

TEST(ProgramListTest, JoiningAndParsingAgainGiveTheSameList) {
    const ProgramList names{L"mstsc.exe", L"vlc.exe", L"my program.exe"};
    EXPECT_EQ(JoinProgramList(names), L"mstsc.exe|vlc.exe|my program.exe");
    EXPECT_EQ(ParseProgramList(JoinProgramList(names)), names);
    EXPECT_EQ(JoinProgramList({}), L"");
}

TEST(ProgramListTest, NamesMatchWithoutRegardToCaseAndPath) {
    const ProgramList names = ParseProgramList(L"mstsc.exe|Łódź.exe|ÉDITEUR.EXE|Игра.exe");
    for (const wchar_t* name : {L"mstsc.exe", L"MSTSC.EXE", L"C:\\Windows\\System32\\Mstsc.exe", L"łÓDŹ.EXE",
                                L"éditeur.exe", L"ИГРА.EXE"})
        EXPECT_TRUE(ContainsProgram(names, name)) << std::wstring(name).size();
    for (const wchar_t* name : {L"mstsc", L"mstsc.exe.bak", L"xmstsc.exe", L"", L"editeur.exe", L"C:\\mstsc.exe\\x"})
        EXPECT_FALSE(ContainsProgram(names, name)) << std::wstring(name).size();
}

TEST(ProgramListTest, TypedNamesAreTrimmedAndCutToTheFileName) {
    EXPECT_EQ(NormalizeProgramName(L"  notepad.exe \t"), L"notepad.exe");
    EXPECT_EQ(NormalizeProgramName(L"\"C:\\Program Files\\App\\app.exe"), L"app.exe");
    EXPECT_EQ(NormalizeProgramName(L"C:\\Program Files\\App\\ app.exe "), L"app.exe");
    for (const wchar_t* bad : {L"", L"   ", L"a|b.exe", L"|", L"app.exe\"", L"C:\\dir\\", L"x\ty.exe", L"."})
        EXPECT_EQ(NormalizeProgramName(bad), L"") << std::wstring(bad).size();
}

TEST(ProgramListTest, AddingRefusesRepeatsBadNamesAndAListPastTheLimit) {
    ProgramList names;
    EXPECT_EQ(AddProgram(names, L" vlc.exe "), AddProgramResult::Added);
    EXPECT_EQ(AddProgram(names, L"VLC.EXE"), AddProgramResult::AlreadyListed);
    EXPECT_EQ(AddProgram(names, L"a|b.exe"), AddProgramResult::Invalid);
    EXPECT_EQ(AddProgram(names, L"   "), AddProgramResult::Invalid);
    EXPECT_EQ(names, ProgramList{L"vlc.exe"});

    // 7 + 1 + 10 = 18: exactly at a limit of 18 it fits, one more character does not.
    ProgramList full{L"vlc.exe"};
    EXPECT_EQ(AddProgram(full, L"123456.exe", 18), AddProgramResult::Added);
    ProgramList over{L"vlc.exe"};
    EXPECT_EQ(AddProgram(over, L"1234567.exe", 18), AddProgramResult::TooLong);
    EXPECT_EQ(over, ProgramList{L"vlc.exe"});

    // With the store's own limit: names are added until the next would pass it, and the joined
    // list is never longer than the store reads back.
    ProgramList many;
    int added = 0;
    while (AddProgram(many, L"program" + std::to_wstring(added) + L".exe") == AddProgramResult::Added) ++added;
    EXPECT_LE(JoinProgramList(many).size(), kProgramListMaxLength);
    EXPECT_GT(JoinProgramList(many).size(), kProgramListMaxLength - 20);
    EXPECT_EQ(ParseProgramList(JoinProgramList(many)), many);
}

TEST(FullScreenTest, AWindowCountsWhenItCoversEveryPixelOfItsMonitor) {
    const ScreenRect primary{0, 0, 1920, 1080};
    const ScreenRect left{-1280, 0, 0, 1024};
    EXPECT_TRUE(CoversMonitor(primary, primary));
    EXPECT_TRUE(CoversMonitor({-8, -8, 1928, 1088}, primary));  // a frame beyond the edges
    EXPECT_TRUE(CoversMonitor({-1280, 0, 0, 1024}, left));
    EXPECT_FALSE(CoversMonitor({0, 0, 1920, 1040}, primary));    // the work area above a taskbar
    EXPECT_FALSE(CoversMonitor({1, 0, 1920, 1080}, primary));
    EXPECT_FALSE(CoversMonitor({0, 0, 1919, 1080}, primary));
    EXPECT_FALSE(CoversMonitor(primary, left));
    EXPECT_FALSE(CoversMonitor(primary, {}));                     // no monitor
}

TEST(FullScreenTest, OnlyTheShellsFullScreenAndPresentationStatesCount) {
    // QUNS_NOT_PRESENT 1, BUSY 2, RUNNING_D3D_FULL_SCREEN 3, PRESENTATION_MODE 4,
    // ACCEPTS_NOTIFICATIONS 5, QUIET_TIME 6, APP 7.
    for (int state = 0; state <= 8; ++state)
        EXPECT_EQ(IsFullScreenShellState(state), state >= 2 && state <= 4) << state;
}

}  // namespace

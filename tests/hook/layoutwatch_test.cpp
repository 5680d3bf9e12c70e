// layoutwatch.dll under a real shell hook chain. Wine delivers only the window-created and
// window-destroyed notifications, so the keyboard-language one is fed through the system's own
// chain by a probe hook installed above layoutwatch's, and a second probe below it records what
// layoutwatch passes on.
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "framework/unique_handle.h"
#include "hook/layoutwatch.h"
#include "tests/hook/peer_process.h"
#include "tests/hook/scratch_folder.h"
#include "tests/hook/shell_probe.h"

namespace {

constexpr wchar_t kLibrary[] = L"layoutwatch.dll";
constexpr wchar_t kProbe[] = L"shell_probe.dll";
constexpr wchar_t kPeer[] = L"layoutwatch_peer.exe";

HKL Layout(UINT_PTR value) { return reinterpret_cast<HKL>(value); }

std::string Hex(HKL layout) {
    // Sixteen digits and the terminator. The format matches what the peer prints in read mode, so
    // the two texts can be compared directly.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx",
                  static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(layout)));
    return text;
}

// A top-level window without owner: creating and destroying it raises the shell notifications.
class TopLevelWindow {
public:
    TopLevelWindow()
        : m_hwnd(CreateWindowExW(0, L"STATIC", L"hook test", WS_OVERLAPPED, 0, 0, 50, 50, nullptr,
                                 nullptr, nullptr, nullptr)) {}
    ~TopLevelWindow() { Destroy(); }
    TopLevelWindow(const TopLevelWindow&) = delete;
    TopLevelWindow& operator=(const TopLevelWindow&) = delete;

    HWND Get() const { return m_hwnd; }
    void Destroy() {
        if (m_hwnd) DestroyWindow(m_hwnd);
        // Clearing the handle lets a test destroy the window early without the destructor
        // destroying it a second time.
        m_hwnd = nullptr;
    }

private:
    HWND m_hwnd;
};

// Each test loads its own fresh copies of the two libraries and calls them through looked-up
// pointers. The copy of layoutwatch.dll is a separate file, so its shared section starts from its
// initial contents and no layout is left over from an earlier test.
class LayoutWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.Ok()) << "could not copy the libraries into a scratch folder";
        m_library.reset(LoadLibraryW(m_folder.File(kLibrary).c_str()));
        ASSERT_TRUE(m_library) << "layoutwatch.dll does not load, error " << GetLastError();
        m_probe.reset(LoadLibraryW(m_folder.File(kProbe).c_str()));
        ASSERT_TRUE(m_probe) << "shell_probe.dll does not load, error " << GetLastError();

        // By name, as Orvane.exe imports them.
        ASSERT_TRUE(Resolve(m_library, "SetHook", m_setHook));
        ASSERT_TRUE(Resolve(m_library, "UnSetHook", m_unSetHook));
        ASSERT_TRUE(Resolve(m_library, "GetLastLayout", m_getLastLayout));
        ASSERT_TRUE(Resolve(m_probe, "ProbeInstall", m_probeInstall));
        ASSERT_TRUE(Resolve(m_probe, "ProbeRemove", m_probeRemove));
        ASSERT_TRUE(Resolve(m_probe, "ProbeArm", m_probeArm));
        ASSERT_TRUE(Resolve(m_probe, "ProbeArmed", m_probeArmed));
        ASSERT_TRUE(Resolve(m_probe, "ProbeCount", m_probeCount));
    }

    void TearDown() override {
        // TearDown runs even when an assertion in SetUp failed, so the pointers may still be null.
        // The hooks are removed here, before the members release the libraries that hold the hook
        // procedures.
        if (m_unSetHook) m_unSetHook();
        if (m_probeRemove) m_probeRemove();
    }

    template <typename Fn>
    static bool Resolve(const UniqueHmodule& module, const char* name, Fn& fn) {
        // Through void*: FARPROC and the real signature differ, on purpose.
        fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module.get(), name)));
        return fn != nullptr;
    }

    // The chain, newest first: probe above, layoutwatch, probe below.
    void InstallChain() {
        // Windows puts a new hook at the head of its chain, so the chain is built from the bottom
        // up. In another order, the probe below would not see what layoutwatch passes on.
        ASSERT_EQ(m_probeInstall(kProbeBelow), 1);
        ASSERT_EQ(m_setHook(), 1);
        ASSERT_EQ(m_probeInstall(kProbeAbove), 1);
    }

    // Sends one notification down the chain from the probe above, in this process.
    void Deliver(int code, WPARAM wParam, LPARAM lParam) {
        // Arming must come first, because creating the window is what makes the system call the
        // chain. The probe above then sends the armed values down, and a probe that is still armed
        // afterwards was never called.
        m_probeArm(GetCurrentProcessId(), code, wParam, lParam);
        TopLevelWindow trigger;
        ASSERT_TRUE(trigger.Get()) << "no top-level window: Wine needs an X display (Xvfb) here";
        ASSERT_EQ(m_probeArmed(), 0) << "the shell hook chain was not called for a new window";
    }

    void DeliverLayout(HKL layout) { Deliver(HSHELL_LANGUAGE, 0, reinterpret_cast<LPARAM>(layout)); }

    // Counts exact matches of all three values, so the notifications that the trigger window
    // raises by itself do not disturb the result.
    int SeenBelow(int code, WPARAM wParam, LPARAM lParam) { return m_probeCount(code, wParam, lParam); }

    // Declared first and so destroyed last: the library handles below go before the folder tries
    // to delete its copies, since a DLL file that is still mapped cannot be deleted.
    ScratchFolder m_folder{kLibrary, kProbe, kPeer};
    UniqueHmodule m_library;
    UniqueHmodule m_probe;
    decltype(&SetHook) m_setHook = nullptr;
    decltype(&UnSetHook) m_unSetHook = nullptr;
    decltype(&GetLastLayout) m_getLastLayout = nullptr;
    ProbeInstallFn m_probeInstall = nullptr;
    ProbeRemoveFn m_probeRemove = nullptr;
    ProbeArmFn m_probeArm = nullptr;
    ProbeArmedFn m_probeArmed = nullptr;
    ProbeCountFn m_probeCount = nullptr;
};

TEST_F(LayoutWatchTest, LastLayoutIsZeroBeforeAnySwitch) {
    EXPECT_EQ(m_getLastLayout(), nullptr);
}

TEST_F(LayoutWatchTest, LanguageNotificationRecordsTheWholeLayoutHandle) {
    InstallChain();
    const UINT_PTR layouts[] = {
        0x0000000004090409,  // English (United States)
        0x0000000004190419,  // Russian
        0xFFFFFFFFF0C00409,  // a layout with a substitute identifier: sign-extended
        0xF0C1000104190419,  // every half of the handle matters
    };
    // All values go through the same chain, and each differs from the one before, so every
    // delivery has to overwrite the last. Cut to 32 bits, 0xF0C1000104190419 would become
    // 0x04190419, the Russian handle.
    for (UINT_PTR value : layouts) {
        SCOPED_TRACE(Hex(Layout(value)));
        DeliverLayout(Layout(value));
        EXPECT_EQ(m_getLastLayout(), Layout(value));
        EXPECT_EQ(SeenBelow(HSHELL_LANGUAGE, 0, static_cast<LPARAM>(value)), 1) << "not passed on";
    }
}

TEST_F(LayoutWatchTest, OtherNotificationsLeaveTheLayoutAloneAndArePassedOn) {
    InstallChain();
    const HKL russian = Layout(0x0000000004190419);
    // Records a known layout first, so that a wrong overwrite by a later code would show.
    DeliverLayout(russian);

    const int codes[] = {
        HSHELL_WINDOWCREATED, HSHELL_WINDOWDESTROYED, HSHELL_ACTIVATESHELLWINDOW,
        HSHELL_WINDOWACTIVATED, HSHELL_GETMINRECT, HSHELL_REDRAW, HSHELL_TASKMAN,
        HSHELL_ACCESSIBILITYSTATE, HSHELL_APPCOMMAND, HSHELL_WINDOWREPLACED,
        HSHELL_RUDEAPPACTIVATED, HSHELL_FLASH,
        -1,  // negative codes go straight to the next hook
    };
    for (int code : codes) {
        SCOPED_TRACE(code);
        // 0x04090409 looks like a layout handle, so a library that stored lParam for the wrong
        // code would be caught. It also sets these calls apart from the trigger window's own
        // notifications, whose lParam is 0.
        Deliver(code, 0x1234, 0x04090409);
        EXPECT_EQ(m_getLastLayout(), russian);
        EXPECT_EQ(SeenBelow(code, 0x1234, 0x04090409), 1) << "not passed on";
    }
}

TEST_F(LayoutWatchTest, WindowNotificationsFromTheSystemPassThrough) {
    InstallChain();
    const HKL russian = Layout(0x0000000004190419);
    DeliverLayout(russian);

    TopLevelWindow window;
    ASSERT_TRUE(window.Get()) << "no top-level window: Wine needs an X display (Xvfb) here";
    const auto hwnd = reinterpret_cast<WPARAM>(window.Get());
    EXPECT_EQ(SeenBelow(HSHELL_WINDOWCREATED, hwnd, 0), 1);
    // Destroyed by hand rather than at the end of the scope, so that the notification can still be
    // counted in this test.
    window.Destroy();
    EXPECT_EQ(SeenBelow(HSHELL_WINDOWDESTROYED, hwnd, 0), 1);
    EXPECT_EQ(m_getLastLayout(), russian);
}

TEST_F(LayoutWatchTest, UnSetHookReturnsOneWithOrWithoutAHook) {
    // Nothing is installed yet, so this covers removal without a hook; the repeated call further
    // down covers removal after one is already gone.
    EXPECT_EQ(m_unSetHook(), 1);
    EXPECT_EQ(m_unSetHook(), 1);
    ASSERT_EQ(m_setHook(), 1);
    EXPECT_EQ(m_unSetHook(), 1);
    EXPECT_EQ(m_unSetHook(), 1);

    // The hook is really gone: a language switch now passes the probes only.
    ASSERT_EQ(m_probeInstall(kProbeBelow), 1);
    ASSERT_EQ(m_probeInstall(kProbeAbove), 1);
    DeliverLayout(Layout(0x0000000004190419));
    // The probe below saw the switch, so the null layout on the next line means that layoutwatch
    // was out of the chain, not that the delivery failed.
    EXPECT_EQ(SeenBelow(HSHELL_LANGUAGE, 0, 0x04190419), 1);
    EXPECT_EQ(m_getLastLayout(), nullptr);
}

TEST_F(LayoutWatchTest, HookRunsInOtherProcessesAndTheirSwitchesReachThisOne) {
    InstallChain();
    const HKL layout = Layout(0xFFFFFFFFF0C00419);

    // The peer runs from the scratch folder, so the library path it builds beside itself names the
    // very copy that is hooked here.
    PeerProcess peer(m_folder.File(kPeer), L"window");
    ASSERT_TRUE(peer.Started());
    // The process id exists only once the peer is created, and the peer stays suspended until
    // Finish, so the probe is armed before the peer can create its window.
    m_probeArm(peer.Pid(), HSHELL_LANGUAGE, 0, reinterpret_cast<LPARAM>(layout));
    const PeerResult result = peer.Finish();
    ASSERT_EQ(result.exitCode, 0u);
    EXPECT_EQ(result.output, "mapped");
    // The armed notification was used up inside the peer, yet the layout is read in this process:
    // the value crossed over through the library's shared data.
    EXPECT_EQ(m_probeArmed(), 0);
    EXPECT_EQ(m_getLastLayout(), layout);

    // Only layoutwatch's hook is removed while both probes stay installed, so "unmapped" below
    // shows that this hook alone brought the library into the first peer.
    ASSERT_EQ(m_unSetHook(), 1);
    PeerProcess afterwards(m_folder.File(kPeer), L"window");
    const PeerResult unhooked = afterwards.Finish();
    // This also catches a peer that never started, because exitCode then keeps its initial ~0u.
    ASSERT_EQ(unhooked.exitCode, 0u);
    EXPECT_EQ(unhooked.output, "unmapped");
}

TEST_F(LayoutWatchTest, AnotherProcessThatMapsTheLibrarySeesTheLastLayout) {
    InstallChain();
    const HKL layout = Layout(0xF0C1000104190419);

    PeerProcess before(m_folder.File(kPeer), L"read");
    const PeerResult zero = before.Finish();
    ASSERT_EQ(zero.exitCode, 0u);
    // Sixteen zeros; Finish has already stripped the line break.
    EXPECT_EQ(zero.output, Hex(nullptr));

    DeliverLayout(layout);
    // Started after the delivery, and in read mode it creates no window, so it can know the layout
    // only from the shared data.
    PeerProcess after(m_folder.File(kPeer), L"read");
    const PeerResult seen = after.Finish();
    ASSERT_EQ(seen.exitCode, 0u);
    EXPECT_EQ(seen.output, Hex(layout));
}

// The image itself: what other processes and the program's loader rely on.
class LayoutWatchImageTest : public LayoutWatchTest {
protected:
    // A module handle is the address at which the image is mapped, so the relative addresses in
    // its headers become pointers when added to it.
    const BYTE* Base() const { return reinterpret_cast<const BYTE*>(m_library.get()); }
    const IMAGE_NT_HEADERS* Headers() const {
        auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(Base());
        return reinterpret_cast<const IMAGE_NT_HEADERS*>(Base() + dos->e_lfanew);
    }
    const IMAGE_DATA_DIRECTORY& Directory(int index) const {
        return Headers()->OptionalHeader.DataDirectory[index];
    }
};

TEST_F(LayoutWatchImageTest, SharedSectionHoldsInitialisedWritableSharedData) {
    const IMAGE_NT_HEADERS* headers = Headers();
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(headers);
    const IMAGE_SECTION_HEADER* shared = nullptr;
    for (int i = 0; i < headers->FileHeader.NumberOfSections; ++i) {
        const auto* name = reinterpret_cast<const char*>(section[i].Name);
        // A section name fills at most 8 bytes and has no terminator when it uses them all.
        // ".OrvaneQ" is exactly 8 long, so an unbounded read would run into the next field.
        if (std::string(name, strnlen(name, IMAGE_SIZEOF_SHORT_NAME)) == ".OrvaneQ") shared = &section[i];
    }
    ASSERT_NE(shared, nullptr);
    const DWORD required = IMAGE_SCN_CNT_INITIALIZED_DATA | IMAGE_SCN_MEM_READ |
                           IMAGE_SCN_MEM_WRITE | IMAGE_SCN_MEM_SHARED;
    // The mask lets the section carry further flags, but all four listed ones must be set. Without
    // the shared flag, each process would get its own copy of the data.
    EXPECT_EQ(shared->Characteristics & required, required);
    EXPECT_GE(shared->Misc.VirtualSize, 2 * sizeof(void*));
}

TEST_F(LayoutWatchImageTest, ExportsTheThreeFunctionsByPlainName) {
    const IMAGE_DATA_DIRECTORY& dir = Directory(IMAGE_DIRECTORY_ENTRY_EXPORT);
    // A zero address means that the image has no export table, and the pointers below would then
    // point at its headers.
    ASSERT_NE(dir.VirtualAddress, 0u);
    auto exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(Base() + dir.VirtualAddress);
    auto names = reinterpret_cast<const DWORD*>(Base() + exports->AddressOfNames);
    std::set<std::string> found;
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        found.insert(reinterpret_cast<const char*>(Base() + names[i]));
    // Comparing whole sets makes an extra or decorated name fail as well as a missing one.
    EXPECT_EQ(found, (std::set<std::string>{"GetLastLayout", "SetHook", "UnSetHook"}));
}

TEST_F(LayoutWatchImageTest, NeedsNoMinGwRuntimeLibraries) {
    // The library is loaded into every process of the desktop, where no MinGW DLLs are found.
    const IMAGE_DATA_DIRECTORY& dir = Directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
    ASSERT_NE(dir.VirtualAddress, 0u);
    // The import table stores no count; it ends with a zeroed descriptor, recognised here by its
    // empty Name.
    for (auto imp = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(Base() + dir.VirtualAddress);
         imp->Name != 0; ++imp) {
        std::string name = reinterpret_cast<const char*>(Base() + imp->Name);
        // Import names may be in any case. The cast to unsigned char is needed because tolower is
        // undefined for negative values other than EOF.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        SCOPED_TRACE(name);
        for (const char* runtime : {"libgcc", "libstdc++", "libwinpthread"})
            EXPECT_EQ(name.find(runtime), std::string::npos);
    }
}

}  // namespace

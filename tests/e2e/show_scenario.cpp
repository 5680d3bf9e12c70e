/*
 * Sets up, drives and checks the scenes in which the indicator is tested. The fixture editors come
 * up first or later in their slots, the program starts on values written to the store beforehand,
 * and the caret and pointer are then changed by messages sent to a fixture. The checks read the
 * indicator's window from outside and poll through WaitUntil, since the program reacts in its own
 * time. BesidePointer judges a single moment, and ShownBesidePointer repeats it until it holds or
 * time runs out.
 */
#include "tests/e2e/show_scenario.h"

#include "tests/e2e/e2e_windows.h"
#include "tests/fixtures/fixture_protocol.h"
#include "tests/support/host_path.h"

namespace e2e {

void ShowScenario::SetUp() {
    ProgramScenario::SetUp();
    // A skip or a fatal failure in the base only returns from the base's SetUp, so it has to be
    // asked for here.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_NE(GetFileAttributesW(testing_support::HostPath(ORVANE_E2E_FIXTURE_CARET_WINDOW).c_str()),
              INVALID_FILE_ATTRIBUTES);
    m_foregroundBefore = GetForegroundWindow();
}

void ShowScenario::TearDown() {
    for (auto& fixture : m_fixtures)
        if (fixture) fixture->Terminate();
    ProgramScenario::TearDown();
    // With the fixtures gone nothing would be in front, and without a window manager Wine then
    // activates the next window that shows, even one that must not take activation.
    if (m_foregroundBefore && IsWindow(m_foregroundBefore)) SetForegroundWindow(m_foregroundBefore);
}

void ShowScenario::StartProgram(const std::map<std::wstring, std::wstring>& stored) {
    m_store->SetString(L"First", L"FALSE");
    m_store->SetString(L"m_eIconPosition", L"2");
    m_store->SetString(L"m_bViewLarge", L"TRUE");
    m_store->SetString(L"m_bViewFlag", L"FALSE");
    // Written last, so a test's value replaces the default of the same name; the program starts
    // only after that.
    for (const auto& [name, text] : stored) m_store->SetString(name, text);
    StartProgramAndFindItsWindows();
}

HWND ShowScenario::StartCaretWindow(int x, int y, size_t slot, const std::wstring& more) {
    std::wstring arguments = std::to_wstring(x) + L" " + std::to_wstring(y);
    if (!more.empty()) arguments += L" " + more;
    // `slot` must be 0 or 1. The process is kept here even when its window is never found or never
    // gets to the front, so TearDown still ends it.
    m_fixtures[slot] = ChildProcess::Start(testing_support::HostPath(ORVANE_E2E_FIXTURE_CARET_WINDOW), arguments);
    if (!m_fixtures[slot]) return nullptr;
    HWND window = WaitForWindow(fixture::kCaretWindowClass, m_fixtures[slot]->Id());
    if (!window || !WaitUntil([&] { return GetForegroundWindow() == window; })) return nullptr;
    return window;
}

bool ShowScenario::BringToFront(HWND window) {
    SetForegroundWindow(window);
    return WaitUntil([&] { return GetForegroundWindow() == window; });
}

RECT ShowScenario::ShowCaret(HWND window, int x, int y) {
    SendMessageW(window, fixture::kCaretShow, fixture::CaretShowWParam(x, y), fixture::CaretShowLParam(1, 16, true));
    HWND holder = reinterpret_cast<HWND>(SendMessageW(window, fixture::kCaretHolder, 0, 0));
    POINT pos{x, y};
    // The caret's place is relative to the client area of the window that holds it. With that
    // area's origin at 310, 230 on the screen, a caret at 40, 10 gives the rectangle 350, 240,
    // 351, 256.
    ClientToScreen(holder, &pos);
    return {pos.x, pos.y, pos.x + 1, pos.y + 16};
}

bool ShowScenario::MovePointerAndTell(HWND window, POINT to) {
    return MovePointer(to) && SendMessageW(window, fixture::kCaretPointerMoved, 0, 0) == 1;
}

bool ShowScenario::ShownBesidePointer(HWND window, std::string* why, DWORD timeoutMs) {
    HCURSOR told = PointerNow().cursor;
    return WaitUntil([&] {
        const PointerPicture pointer = PointerNow();
        if (BesidePointer(pointer, why)) return true;
        // One further event for each change of picture seen, not one for each poll.
        if (pointer.cursor != told) {
            told = pointer.cursor;
            SendMessageW(window, fixture::kCaretPointerMoved, 0, 0);
        }
        return false;
    }, timeoutMs);
}

bool ShowScenario::BesidePointer(const PointerPicture& pointer, std::string* why) const {
    const RECT& box = pointer.box;
    const RECT work = WorkAreaAt(pointer.at);
    const POINT at = TopLeft(m_indicator);
    const RECT shown{at.x, at.y, at.x + kIndicatorSide, at.y + kIndicatorSide};
    *why = "indicator " + std::string(IsShown(m_indicator) ? "shown" : "hidden") + " at " + Describe(shown) +
           ", the pointer at " + Describe(pointer.at) + " with its picture's box " + Describe(box) +
           ", work area " + Describe(work);
    if (!IsShown(m_indicator)) return false;
    const bool cornerFits = box.right >= work.left && box.right + kIndicatorSide <= work.right &&
                            box.bottom >= work.top && box.bottom + kIndicatorSide <= work.bottom;
    // A box of 400, 450, 432, 482 in the middle of the screen allows only 432, 482.
    if (cornerFits) return at.x == box.right && at.y == box.bottom;
    RECT overlap{};
    if (shown.left < work.left || shown.top < work.top || shown.right > work.right || shown.bottom > work.bottom)
        return false;
    // Rectangles that merely share an edge do not intersect, so standing flush against the box
    // passes.
    if (IntersectRect(&overlap, &shown, &box)) return false;
    // With a work area ending at 1024 and a box from 1023 to 1055, 1047 would be needed to hold
    // the indicator at the corner's right but for the edge; 999 (left of the box) and 1000
    // (against the edge) both pass on this axis.
    const bool besideX = at.x == box.right || at.x == box.left - kIndicatorSide || at.x == work.left ||
                         at.x == work.right - kIndicatorSide;
    const bool besideY = at.y == box.bottom || at.y == box.top - kIndicatorSide || at.y == work.top ||
                         at.y == work.bottom - kIndicatorSide;
    return besideX && besideY;
}

bool ShowScenario::StaysPut(DWORD ms) const {
    const POINT before = TopLeft(m_indicator);
    const bool shown = IsShown(m_indicator);
    // The wait is for a change, so a change ends it early with false and success takes the whole
    // of `ms`. The state at the call is the measure: let the indicator settle first.
    return !WaitUntil([&] {
        const POINT now = TopLeft(m_indicator);
        return IsShown(m_indicator) != shown || now.x != before.x || now.y != before.y;
    }, ms);
}

bool ShowScenario::StaysHidden(DWORD ms) const {
    return !WaitUntil([&] { return IsShown(m_indicator); }, ms);
}

std::string ShowScenario::Where() const {
    return std::string(IsShown(m_indicator) ? "shown" : "hidden") + " at " + Describe(TopLeft(m_indicator));
}

}  // namespace e2e

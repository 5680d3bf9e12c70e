// Where the indicator stands and when it shows: beside the caret or by the mouse pointer, always
// or for a moment after a change. The caret state decides nothing here; it is only read.
#include "app/main_dlg.h"

#include "settings/show_settings.h"
#include "tracking/caret_loss.h"
#include "tracking/screen_rect_win32.h"

void CMainDlg::ApplyShowSettings() {
    KillTimer(m_hWnd, kMomentTimerId);
    m_moment.SetShowFor(m_nShowForMs);
    FollowPointerWhileShown();
    // Drawn at full opacity again (a fade may have dimmed it), and the choice just made is shown
    // for a moment, which draws it itself.
    if (m_moment.Always())
        RepaintIndicator();
    else
        StartMoment(false);
    const bool byPointer = m_nShowAt == kShowAtPointer || (m_nShowAt == kShowAtCaretElsePointer && !m_caret.Shown());
    if (byPointer) {
        GoToPointer();
        return;
    }
    LeavePointer();
    if (!m_caret.Shown()) HideIndicator();
    ShowAtItsPlace();
}

void CMainDlg::FollowShowAt() {
    // Nothing to show before the first layout is known.
    if (m_bByPointer || !m_hklLast) return;
    if (m_nShowAt == kShowAtPointer) {
        GoToPointer();
        return;
    }
    // Where no caret is shown and none is being asked for, and nothing else shows the indicator
    // (a hide after a loss still to come leaves it at the caret for that delay).
    if (m_nShowAt == kShowAtCaretElsePointer && !m_caret.Shown() && !m_caret.Asking() && !IndicatorVisible())
        GoToPointer();
}

void CMainDlg::GoToPointer() {
    m_bByPointer = true;
    FollowPointerWhileShown();
    PlaceAtPointer(true);
}

void CMainDlg::LeavePointer() {
    if (!m_bByPointer) return;
    m_bByPointer = false;
    FollowPointerWhileShown();
}

void CMainDlg::FollowPointerWhileShown() {
    // While the moment is over, the pointer's moves wake nothing: the next change places the
    // indicator where the pointer then is.
    m_tracking.FollowPointer(m_bByPointer && m_moment.Visible());
}

void CMainDlg::PlaceAtPointer(bool recheckAway) {
    if (const std::optional<PointerPlace> place = m_pointer.Now())
        PlaceIndicator(place->picture, &place->at, recheckAway);
}

LRESULT CMainDlg::OnPointerMoved() {
    // Taken first: a move after the place is read is told again.
    m_tracking.PointerMoveTaken();
    // Each move costs no question about the window in front beyond the tick's: a window that
    // came to the front is examined afresh all the same.
    if (m_bByPointer) PlaceAtPointer(false);
    return 0;
}

void CMainDlg::ShowAtItsPlace() {
    if (m_bByPointer) {
        PlaceAtPointer(true);
        return;
    }
    if (!m_caret.Shown()) return;
    const HWND foreground = m_hwndForeground;
    const HWND caretWindow = ToHwnd(m_caret.Window());
    if (caretWindow == foreground || IsChild(foreground, caretWindow)) PlaceIndicator(ToRect(m_caret.Rect()));
}

void CMainDlg::StartMoment(bool placeNow) {
    if (m_moment.Always()) return;
    // Drawn at a step of the fade: while fading, and while hidden after it, which keeps the
    // last step's picture.
    const bool dimmed = m_moment.Fading() || !m_moment.Visible();
    m_moment.Change();
    SetTimer(m_hWnd, kMomentTimerId, m_moment.NextTimerMs(), OnMomentTimer);
    FollowPointerWhileShown();
    if (dimmed) RepaintIndicator();
    if (placeNow && !IndicatorVisible()) ShowAtItsPlace();
}

void CMainDlg::FollowFocus(HWND focus) {
    if (!focus || focus == m_hwndMomentFocus) return;
    // A caret already found in that window has shown the change.
    const bool caretSeen = focus == m_hwndMomentCaret;
    m_hwndMomentFocus = focus;
    if (!caretSeen) StartMoment();
}

void CALLBACK CMainDlg::OnMomentTimer(HWND hwnd, UINT, UINT_PTR, DWORD) {
    if (CDialog* self = FromHandle(hwnd)) static_cast<CMainDlg*>(self)->MomentTimerDue();
}

void CMainDlg::MomentTimerDue() {
    m_moment.TimerDue();
    // No timer while the indicator is hidden: the next change starts one.
    if (const UINT ms = m_moment.NextTimerMs())
        SetTimer(m_hWnd, kMomentTimerId, ms, OnMomentTimer);
    else
        KillTimer(m_hWnd, kMomentTimerId);
    if (!m_moment.Visible()) {
        HideIndicator();
        FollowPointerWhileShown();
        return;
    }
    RepaintIndicator();
}

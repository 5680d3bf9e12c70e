/*
 * Tries handles and remembered answers before IsChild, and passes what is left to LoseTo, even
 * when no caret window is known.
 */
#include "tracking/caret_loss.h"

CaretActions CheckCaretLoss(CaretTracker& caret, HWND foreground) {
    const HWND caretWindow = ToHwnd(caret.Window());
    if (caretWindow == foreground || caret.KnownInside(ToWindowId(foreground))) return {};
    if (caretWindow && IsChild(foreground, caretWindow)) {
        caret.RememberInside(ToWindowId(foreground));
        return {};
    }
    return caret.LoseTo(ToWindowId(foreground));
}

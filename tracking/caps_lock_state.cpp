#include "tracking/caps_lock_state.h"

bool IsCapsLockOn() {
    // The key state of a thread follows the key messages it takes from its queue, so the copy of a
    // thread that never gets keyboard input would stay as it was at its start. GetKeyState is the
    // call that brings that copy up to date first: for a thread without the keyboard focus the
    // system copies in the global key state, toggle bits included (Wine does the same; it is the
    // call only, GetKeyboardState alone hands back the stale copy). GetAsyncKeyState carries no
    // toggle bit, and sharing the foreground thread's input (AttachThreadInput) would tie this
    // thread to one that may hang, for a state Wine does not even report reliably that way.
    return (GetKeyState(VK_CAPITAL) & 1) != 0;
}

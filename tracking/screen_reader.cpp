#include "tracking/screen_reader.h"

void SwitchScreenReader(BOOL on) {
    SystemParametersInfoW(SPI_SETSCREENREADER, on, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
}

bool IsScreenReaderOn() {
    BOOL on = FALSE;
    return SystemParametersInfoW(SPI_GETSCREENREADER, 0, &on, 0) && on;
}

bool KeepScreenReaderOn(HANDLE stopEvent, WPARAM wParam) {
    // Once stopping, the program's own switch-off must not be undone by its own notification.
    if (stopEvent && WaitForSingleObject(stopEvent, 0) == WAIT_OBJECT_0) return false;
    if (wParam != SPI_SETSCREENREADER || IsScreenReaderOn()) return false;
    SwitchScreenReader(TRUE);
    return true;
}

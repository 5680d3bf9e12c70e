#pragma once
// Pictures with the Caps Lock mark (render/caps_lock_mark.h): each the twin of one indicator or
// tray picture, made the first time it is asked for and kept while that picture is in use, so
// that Caps Lock going on and off redraws nothing once both pictures exist.
#include <windows.h>

#include <initializer_list>
#include <map>

#include "framework/unique_handle.h"

// `icon` at its own size with the mark in `barColour` (a COLORREF; its top byte is ignored).
// Null when its pixels cannot be read or no icon can be made (a monochrome icon, too).
UniqueHicon CreateCapsLockMarkedIcon(HICON icon, DWORD barColour);

class CCapsLockIcons {
public:
    // A new bar colour: every twin made so far goes.
    void SetColour(DWORD barColour);
    // The twin of `source`; null for a null source or when none can be made.
    HICON Marked(HICON source);
    // The picture `marked` is the twin of; null when it is none of the twins held.
    HICON SourceOf(HICON marked) const;
    // Drops every twin but those of the pictures named and those named themselves (a twin that
    // the tray still borrows must stay).
    void KeepOnly(std::initializer_list<HICON> pictures);
    size_t Count() const { return m_twins.size(); }

private:
    std::map<HICON, UniqueHicon> m_twins;  // by source picture
    DWORD m_colour = 0;
};

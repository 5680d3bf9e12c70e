#pragma once
// The persisted settings: the nine of the first version, then those added since (a store
// without them reads their defaults; an older copy keeps them untouched). The main dialog keeps them as its own fields (it derives from this
// struct); their names are also their names in the store.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "settings/layout_look.h"
#include "settings/show_settings.h"

class CSettingsStore;

// The first key level below "Software\". Never change it: users would lose their settings.
inline constexpr wchar_t kVendorKeyName[] = L"Orvane Project";
inline constexpr wchar_t kProductName[] = L"Orvane";

struct SettingsValues {
    WORD m_wLanguageID = 0;                  // interface language
    BOOL m_bViewTrayLang = TRUE;             // the tray icon shows the current layout
    DWORD m_crBKIconAcronym = 0xFFFFFFFF;    // acronym background: COLORREF, alpha in the top byte
    DWORD m_crIconAcronym = 0;               // acronym letters: COLORREF, top byte ignored
    BOOL m_bViewFlag = TRUE;                 // flag instead of acronym
    BYTE m_bTransparent = 100;               // indicator opacity, 0 to 255
    BOOL m_bViewLarge = FALSE;               // 24 pixels instead of 16
    int32_t m_eIconPosition = 2;             // place next to the caret, 0 to 5
    BOOL m_bShowCapsLock = TRUE;             // the indicator and tray icon mark Caps Lock when on
    BOOL m_bShowInputMode = TRUE;            // the mode of Japanese, Chinese and Korean input methods
    BOOL m_bHideFullScreen = TRUE;           // no indicator over a program that fills its monitor
    BOOL m_bScreenReaderMode = TRUE;         // switch the system's screen-reader flag on
    std::wstring m_strExcludedPrograms;      // executable names, '|' between them
    int32_t m_nShowAt = kShowAtCaret;        // beside the caret, the caret else the pointer, the pointer
    int32_t m_nShowForMs = 0;                // 0 always; else shown this long after a change, then faded
    // The layouts the user gave a look of their own, installed or not: one value each in the
    // store (settings/layout_look.h).
    LayoutLooks m_mapLayoutLooks;
};

// Initialises `store` (which loads it) and reads the values, taking defaults for missing ones.
// At the first start `registerAutorun` runs (not when the INI file could not be read whole);
// "First" is then "FALSE" in the store.
void LoadSettingsValues(CSettingsStore& store, SettingsValues& values,
                        const std::function<void()>& registerAutorun);

// Puts the values back into `store` and saves it.
void SaveSettingsValues(CSettingsStore& store, const SettingsValues& values);

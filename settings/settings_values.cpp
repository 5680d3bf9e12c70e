#include "settings/settings_values.h"

#include "settings/settings_store.h"

void LoadSettingsValues(CSettingsStore& store, SettingsValues& values,
                        const std::function<void()>& registerAutorun) {
    store.Init(kVendorKeyName, kProductName);
    values.m_wLanguageID =
        static_cast<WORD>(store.GetInt(L"m_wLanguageID", GetUserDefaultLangID()) & 0xFFFF);
    values.m_bViewTrayLang = store.GetBool(L"m_bViewTrayLang", true);
    values.m_crBKIconAcronym = static_cast<DWORD>(store.GetInt(L"m_crBKIconAcronym", -1));
    values.m_crIconAcronym = static_cast<DWORD>(store.GetInt(L"m_crIconAcronym", 0));
    values.m_bViewFlag = store.GetBool(L"m_bViewFlag", true);
    values.m_bTransparent = static_cast<BYTE>(store.GetInt(L"m_bTransparent", 100) & 0xFF);
    values.m_bViewLarge = store.GetBool(L"m_bViewLarge", false);
    // An INI file that could not be read whole may hold "First" in the part not read: the
    // start-with-Windows entry the user may have removed stays as it is.
    if (store.GetBool(L"First", true) && registerAutorun && !store.IniReadFailed()) registerAutorun();
    store.SetString(L"First", L"FALSE");
    values.m_eIconPosition = store.GetInt(L"m_eIconPosition", 2);
    values.m_bShowCapsLock = store.GetBool(L"m_bShowCapsLock", true);
    values.m_bShowInputMode = store.GetBool(L"m_bShowInputMode", true);
    values.m_bHideFullScreen = store.GetBool(L"m_bHideFullScreen", true);
    values.m_bScreenReaderMode = store.GetBool(L"m_bScreenReaderMode", true);
    values.m_strExcludedPrograms = store.GetString(L"m_strExcludedPrograms", L"");
    // A value out of range (edited by hand, or from a newer copy) reads as the default.
    values.m_nShowAt = store.GetInt(L"m_nShowAt", kShowAtCaret);
    if (values.m_nShowAt < kShowAtCaret || values.m_nShowAt > kShowAtPointer) values.m_nShowAt = kShowAtCaret;
    values.m_nShowForMs = store.GetInt(L"m_nShowForMs", 0);
    if (values.m_nShowForMs < 0 || values.m_nShowForMs > kLongestShowForMs) values.m_nShowForMs = 0;
    values.m_mapLayoutLooks = ReadLayoutLooks(store.Values());
}

void SaveSettingsValues(CSettingsStore& store, const SettingsValues& values) {
    store.SetInt(L"m_wLanguageID", values.m_wLanguageID);
    store.SetBool(L"m_bViewTrayLang", values.m_bViewTrayLang);
    store.SetBool(L"m_bViewFlag", values.m_bViewFlag);
    store.SetBool(L"m_bViewLarge", values.m_bViewLarge);
    store.SetInt(L"m_bTransparent", values.m_bTransparent);
    store.SetInt(L"m_crIconAcronym", static_cast<int32_t>(values.m_crIconAcronym));
    store.SetInt(L"m_crBKIconAcronym", static_cast<int32_t>(values.m_crBKIconAcronym));
    store.SetInt(L"m_eIconPosition", values.m_eIconPosition);
    store.SetBool(L"m_bShowCapsLock", values.m_bShowCapsLock);
    store.SetBool(L"m_bShowInputMode", values.m_bShowInputMode);
    store.SetBool(L"m_bHideFullScreen", values.m_bHideFullScreen);
    store.SetBool(L"m_bScreenReaderMode", values.m_bScreenReaderMode);
    store.SetString(L"m_strExcludedPrograms", values.m_strExcludedPrograms);
    store.SetInt(L"m_nShowAt", values.m_nShowAt);
    store.SetInt(L"m_nShowForMs", values.m_nShowForMs);
    LayoutLookWrites looks = LayoutLookWritesFor(store.Values(), values.m_mapLayoutLooks);
    for (const std::wstring& name : looks.remove) store.Remove(name);
    for (const auto& [name, text] : looks.set) store.SetString(name, text);
    store.Save();
}

#include "settings/settings_store.h"

#include "settings/value_text.h"

std::optional<std::wstring> GetProgramPath() {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return std::nullopt;  // failed, or cut short
    return std::wstring(path, length);
}

CSettingsStore::CSettingsStore() : CSettingsStore(GetProgramPath) {}

CSettingsStore::CSettingsStore(ProgramPathSource programPath)
    : m_programPath(std::move(programPath)) {}

void CSettingsStore::Init(const std::wstring& vendor, const std::wstring& product) {
    m_strVendor = vendor;
    m_strProduct = product;
    m_strIniPath.clear();
    m_strKeyPath.clear();
    m_bIniFile = false;
    Load();
}

size_t CSettingsStore::Load() {
    if (m_strVendor.empty() || m_strProduct.empty()) return 0;
    m_strKeyPath = L"Software\\" + m_strVendor + L"\\" + m_strProduct;

    std::optional<std::wstring> programPath = m_programPath();
    if (!programPath) return 0;
    size_t lastBackslash = programPath->rfind(L'\\');
    std::wstring directory =
        lastBackslash == std::wstring::npos ? std::wstring() : programPath->substr(0, lastBackslash + 1);
    m_strIniPath = directory + m_strProduct + L".ini";

    try {
        CTextFileReader reader(m_strIniPath);
        if (reader.IsOpen()) {
            m_bIniFile = true;
            LoadFromIni(reader);
            return m_mapValues.size();
        }
    } catch (const CTextFileException&) {
        // Only a file that opened can fail to read, so it is the INI back end: what was read
        // stays, the rest takes defaults.
        m_bIniFile = true;
        return m_mapValues.size();
    }
    LoadFromRegistry();
    return m_mapValues.size();
}

void CSettingsStore::Save() {
    if (m_strVendor.empty() || m_strProduct.empty() || m_mapValues.empty()) return;
    if (m_bIniFile)
        SaveToIni();
    else
        SaveToRegistry();
}

void CSettingsStore::LoadFromIni(CTextFileReader& reader) { ReadIniValues(reader, m_mapValues); }

void CSettingsStore::SaveToIni() { SaveIniFile(m_strIniPath, m_mapValues); }

std::wstring CSettingsStore::GetString(const std::wstring& name, const std::wstring& defaultText) {
    return m_mapValues.try_emplace(name, defaultText).first->second;
}

int32_t CSettingsStore::GetInt(const std::wstring& name, int32_t defaultValue) {
    return TextToInt(GetString(name, IntToText(defaultValue)));
}

bool CSettingsStore::GetBool(const std::wstring& name, bool defaultValue) {
    return TextToBool(GetString(name, BoolToText(defaultValue)));
}

void CSettingsStore::SetString(const std::wstring& name, const std::wstring& text) {
    m_mapValues[name] = text;
}

void CSettingsStore::SetInt(const std::wstring& name, int32_t value) { SetString(name, IntToText(value)); }

void CSettingsStore::SetBool(const std::wstring& name, int value) {
    SetString(name, BoolToText(value == 1));
}

#include "settings/settings_store.h"

#include "settings/value_text.h"

std::optional<std::wstring> GetProgramPath() {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A path that does not fit returns the buffer size itself, so the longest one accepted is
    // MAX_PATH - 1 characters.
    if (length == 0 || length >= MAX_PATH) return std::nullopt;  // failed, or cut short
    return std::wstring(path, length);
}

CSettingsStore::CSettingsStore() : CSettingsStore(GetProgramPath) {}

CSettingsStore::CSettingsStore(ProgramPathSource programPath, IniLoader iniLoader)
    : m_programPath(std::move(programPath)), m_iniLoader(std::move(iniLoader)) {}

// The map is not emptied here, and loading adds only names it lacks, so a value already present
// would win over the stored one.
void CSettingsStore::Init(const std::wstring& vendor, const std::wstring& product) {
    m_strVendor = vendor;
    m_strProduct = product;
    m_strIniPath.clear();
    m_strKeyPath.clear();
    m_bIniFile = false;
    m_bIniReadFailed = false;
    Load();
}

size_t CSettingsStore::Load() {
    if (m_strVendor.empty() || m_strProduct.empty()) return 0;
    m_strKeyPath = L"Software\\" + m_strVendor + L"\\" + m_strProduct;

    std::optional<std::wstring> programPath = m_programPath();
    if (!programPath) return 0;
    size_t lastBackslash = programPath->rfind(L'\\');
    // The backslash is kept: C:\Tools\app.exe with the product Orvane gives C:\Tools\Orvane.ini,
    // named after the product and not the executable.
    std::wstring directory =
        lastBackslash == std::wstring::npos ? std::wstring() : programPath->substr(0, lastBackslash + 1);
    m_strIniPath = directory + m_strProduct + L".ini";

    switch (LoadFromIni()) {
    case IniLoad::Read: m_bIniFile = true; break;
    case IniLoad::Failed:
        // Still the INI back end, so the registry is left alone; what was read stays and the
        // rest takes defaults. A save would write those defaults over the values the file
        // still holds, so this run saves nothing to it.
        m_bIniFile = true;
        m_bIniReadFailed = true;
        break;
    case IniLoad::NotOpened: LoadFromRegistry(); break;
    }
    return m_mapValues.size();
}

void CSettingsStore::Save() {
    if (m_strVendor.empty() || m_strProduct.empty() || m_mapValues.empty()) return;
    if (m_bIniFile) {
        if (!m_bIniReadFailed) SaveToIni();
    } else {
        SaveToRegistry();
    }
}

IniLoad CSettingsStore::LoadFromIni() { return m_iniLoader(m_strIniPath, m_mapValues); }

void CSettingsStore::SaveToIni() { SaveIniFile(m_strIniPath, m_mapValues); }

std::wstring CSettingsStore::GetString(const std::wstring& name, const std::wstring& defaultText) {
    // try_emplace returns the entry already there or the one just inserted, so a single lookup
    // serves both cases.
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
    m_setRemoved.erase(name);
}

void CSettingsStore::Remove(const std::wstring& name) {
    if (m_mapValues.erase(name)) m_setRemoved.insert(name);
}

void CSettingsStore::SetInt(const std::wstring& name, int32_t value) { SetString(name, IntToText(value)); }

void CSettingsStore::SetBool(const std::wstring& name, int value) {
    // Only 1 counts as true; any other number, 2 or -1 included, is stored as false.
    SetString(name, BoolToText(value == 1));
}

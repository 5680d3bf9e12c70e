#pragma once
// The program's settings as named text values, loaded at once from the registry (or from an INI
// file beside the program, when one exists at start) and saved at once at the end. Getting and
// setting values never touches the registry or the file.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "settings/ini_file.h"

class CSettingsStore {
public:
    // Where the program lives; the INI file is looked for beside it.
    using ProgramPathSource = std::function<std::optional<std::wstring>()>;

    // Reads the INI file into the map (LoadIniFile; tests stand in a reader that fails).
    using IniLoader = std::function<IniLoad(const std::wstring& path, ValueMap& values)>;

    CSettingsStore();
    explicit CSettingsStore(ProgramPathSource programPath, IniLoader iniLoader = LoadIniFile);

    // Sets the names and loads. Called once.
    void Init(const std::wstring& vendor, const std::wstring& product);
    // Reads every value of the back end into the map; returns the number of entries.
    size_t Load();
    // Writes every entry to the back end that Load chose.
    void Save();

    // A missing name is inserted with the default, so the next Save writes the default out.
    std::wstring GetString(const std::wstring& name, const std::wstring& defaultText);
    int32_t GetInt(const std::wstring& name, int32_t defaultValue);
    bool GetBool(const std::wstring& name, bool defaultValue);
    void SetString(const std::wstring& name, const std::wstring& text);
    void SetInt(const std::wstring& name, int32_t value);
    void SetBool(const std::wstring& name, int value);
    // Drops the value: the next Save deletes it from the registry (the INI file is written
    // without it). Setting it again keeps it.
    void Remove(const std::wstring& name);

    bool UsesIniFile() const { return m_bIniFile; }
    // The INI file opened but could not be read whole: Save leaves it alone this run.
    bool IniReadFailed() const { return m_bIniReadFailed; }
    const std::wstring& IniPath() const { return m_strIniPath; }
    const std::wstring& KeyPath() const { return m_strKeyPath; }
    const ValueMap& Values() const { return m_mapValues; }

private:
    IniLoad LoadFromIni();
    void SaveToIni();
    void LoadFromRegistry();
    void SaveToRegistry();

    HKEY m_hRootKey = HKEY_CURRENT_USER;
    std::wstring m_strVendor;
    std::wstring m_strProduct;
    std::wstring m_strKeyPath;
    ValueMap m_mapValues;
    std::set<std::wstring> m_setRemoved;  // removed since the load, to delete from the registry
    bool m_bIniFile = false;
    bool m_bIniReadFailed = false;
    std::wstring m_strIniPath;
    ProgramPathSource m_programPath;
    IniLoader m_iniLoader;
};

// The full path of the running executable, or nothing when it does not fit MAX_PATH.
std::optional<std::wstring> GetProgramPath();

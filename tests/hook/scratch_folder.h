#pragma once
// A new folder holding copies of files that sit beside the test program. The hook tests map a
// private copy of layoutwatch.dll each: its shared section belongs to the image file, so a copy
// that another process still maps would hand a later test an old value.
#include <initializer_list>
#include <string>
#include <vector>

class ScratchFolder {
public:
    explicit ScratchFolder(std::initializer_list<const wchar_t*> names);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // False when the folder or one of the copies could not be made.
    bool Ok() const { return m_ok; }
    std::wstring File(const wchar_t* name) const { return m_path + name; }

private:
    std::wstring m_path;  // ends with a backslash
    std::vector<std::wstring> m_names;
    bool m_ok = false;
};

#pragma once
// An in-memory dialog template without controls, as the program's templates are handed to the
// framework.
#include <windows.h>

#include <vector>

class DialogTemplate {
public:
    explicit DialogTemplate(DWORD style = WS_POPUP | WS_SYSMENU, DWORD exStyle = 0);
    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_words.data()); }

private:
    std::vector<DWORD> m_words;  // DWORD elements keep the template DWORD-aligned
};

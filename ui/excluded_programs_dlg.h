#pragma once
// The modal dialog that edits the list of programs where the indicator stays away: names are
// added from the programs of the windows open now or typed, and removed; OK hands the list back
// to the settings dialog, which stores it on Apply.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "framework/dialog.h"
#include "tracking/program_list.h"

class CMainDlg;

class CExcludedProgramsDlg : public CDialog {
public:
    // `programs`: the list as the settings dialog holds it ('|' between the names).
    CExcludedProgramsDlg(const CMainDlg& mainDlg, std::wstring_view programs);

    // IDOK or IDCANCEL; -1 when no dialog could be made.
    INT_PTR DoModal(HWND hwndOwner);
    // The edited list, joined; after OK the one to keep.
    std::wstring Programs() const { return JoinProgramList(m_names); }

protected:
    std::optional<LRESULT> HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT OnInitDialog();
    LRESULT OnAddOpenProgram();
    LRESULT OnAddTypedName();
    LRESULT OnRemove();
    LRESULT OnSelectionChange();

    // Adds the name and selects it (or the entry it repeats); tells the user why it cannot.
    bool Add(std::wstring_view typed);
    void FillList();
    void FillOpenPrograms();
    void Refuse(UINT messageId);

    const CMainDlg* m_pMainDlg;
    ProgramList m_names;
    HWND m_hwndList = nullptr;
    HWND m_hwndOpen = nullptr;
    HWND m_hwndName = nullptr;
};

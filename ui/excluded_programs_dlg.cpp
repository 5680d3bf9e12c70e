/*
 * Edits a working copy of the program list, m_names, parsed from the joined string at
 * construction. Picked and typed names both go through Add; a change reaches m_names first, then
 * FillList rebuilds the list box from it, a row is selected again and OnSelectionChange brings the
 * Remove button into line. OK and Cancel only end the dialog with their code: the edits stay in
 * m_names either way, so the caller must read Programs() after IDOK alone.
 */
#include "ui/excluded_programs_dlg.h"

#include "app/main_dlg.h"
#include "res/resource.h"
#include "ui/open_programs.h"

namespace {

// Serves list boxes and combo boxes alike, as the caller passes the message pair. The buffer has
// one character more than the reported length for the terminating null, and the final resize cuts
// it off again. A negative result from either message (no such item) gives an empty string.
std::wstring ItemText(HWND hwnd, UINT getLength, UINT getText, WPARAM index) {
    const LRESULT length = SendMessageW(hwnd, getLength, index, 0);
    if (length < 0) return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied = SendMessageW(hwnd, getText, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied < 0 ? 0 : static_cast<size_t>(copied));
    return text;
}

}  // namespace

CExcludedProgramsDlg::CExcludedProgramsDlg(const CMainDlg& mainDlg, std::wstring_view programs)
    : m_pMainDlg(&mainDlg), m_names(ParseProgramList(programs)) {}

INT_PTR CExcludedProgramsDlg::DoModal(HWND hwndOwner) {
    const auto* pTemplate =
        static_cast<const DLGTEMPLATE*>(m_pMainDlg->LoadLangResource(RT_DIALOG, IDD_EXCLUDED_PROGRAMS));
    if (!pTemplate) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return -1;
    }
    return CDialog::DoModal(pTemplate, hwndOwner, 0);
}

std::optional<LRESULT> CExcludedProgramsDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM) {
    switch (uMsg) {
    case WM_INITDIALOG: return OnInitDialog();
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: EndDialog(m_hWnd, IDOK); return 0;
        case IDCANCEL: EndDialog(m_hWnd, IDCANCEL); return 0;
        case IDC_EXCLUDED_ADD_OPEN: return OnAddOpenProgram();
        case IDC_EXCLUDED_ADD_NAME: return OnAddTypedName();
        case IDC_EXCLUDED_REMOVE: return OnRemove();
        case IDC_EXCLUDED_LIST:
            if (HIWORD(wParam) == LBN_SELCHANGE) return OnSelectionChange();
            break;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

LRESULT CExcludedProgramsDlg::OnInitDialog() {
    m_hwndList = GetDlgItem(m_hWnd, IDC_EXCLUDED_LIST);
    m_hwndOpen = GetDlgItem(m_hWnd, IDC_EXCLUDED_OPEN);
    m_hwndName = GetDlgItem(m_hWnd, IDC_EXCLUDED_NAME);
    // No name is longer than the whole list may be.
    SendMessageW(m_hwndName, EM_LIMITTEXT, kProgramListMaxLength, 0);
    FillList();
    FillOpenPrograms();
    OnSelectionChange();
    return TRUE;  // the focus goes to the first control
}

// Row i has to be m_names[i], because Add and OnRemove use one number for both; a sorting list box
// would break that. The reset also drops the selection, so callers set it again.
void CExcludedProgramsDlg::FillList() {
    SendMessageW(m_hwndList, LB_RESETCONTENT, 0, 0);
    for (const std::wstring& name : m_names)
        SendMessageW(m_hwndList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
}

void CExcludedProgramsDlg::FillOpenPrograms() {
    for (const std::wstring& name : OpenProgramNames(GetCurrentProcessId()))
        SendMessageW(m_hwndOpen, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    // A filled combo box starts with nothing selected, and OnAddOpenProgram would then do nothing,
    // so the first name is preselected.
    if (SendMessageW(m_hwndOpen, CB_GETCOUNT, 0, 0) > 0) SendMessageW(m_hwndOpen, CB_SETCURSEL, 0, 0);
    EnableWindow(GetDlgItem(m_hWnd, IDC_EXCLUDED_ADD_OPEN), SendMessageW(m_hwndOpen, CB_GETCOUNT, 0, 0) > 0);
}

// A name already listed counts as success: its row gets selected and the caller clears the input
// field just as for a new one.
bool CExcludedProgramsDlg::Add(std::wstring_view typed) {
    switch (AddProgram(m_names, typed)) {
    case AddProgramResult::Invalid: Refuse(IDS_EXCLUDED_INVALID); return false;
    case AddProgramResult::TooLong: Refuse(IDS_EXCLUDED_TOO_LONG); return false;
    case AddProgramResult::AlreadyListed:
    case AddProgramResult::Added: break;
    }
    FillList();
    // The entry is looked up by its normalised name, since the text as typed may differ from what
    // the list holds.
    const std::wstring name = NormalizeProgramName(typed);
    for (size_t i = 0; i < m_names.size(); ++i)
        if (SameProgramName(m_names[i], name)) SendMessageW(m_hwndList, LB_SETCURSEL, i, 0);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the button's state is refreshed by hand.
    OnSelectionChange();
    return true;
}

void CExcludedProgramsDlg::Refuse(UINT messageId) {
    const std::wstring text = m_pMainDlg->LoadLangString(messageId);
    // The message box borrows the dialog's own title, which is already in the user's language.
    std::wstring caption(static_cast<size_t>(GetWindowTextLengthW(m_hWnd)) + 1, L'\0');
    caption.resize(static_cast<size_t>(GetWindowTextW(m_hWnd, caption.data(), static_cast<int>(caption.size()))));
    MessageBoxW(m_hWnd, text.c_str(), caption.c_str(), MB_OK | MB_ICONINFORMATION);
}

LRESULT CExcludedProgramsDlg::OnAddOpenProgram() {
    const LRESULT index = SendMessageW(m_hwndOpen, CB_GETCURSEL, 0, 0);
    if (index < 0) return 0;
    Add(ItemText(m_hwndOpen, CB_GETLBTEXTLEN, CB_GETLBTEXT, static_cast<WPARAM>(index)));
    return 0;
}

LRESULT CExcludedProgramsDlg::OnAddTypedName() {
    std::wstring typed(static_cast<size_t>(GetWindowTextLengthW(m_hwndName)) + 1, L'\0');
    typed.resize(static_cast<size_t>(GetWindowTextW(m_hwndName, typed.data(), static_cast<int>(typed.size()))));
    // The name stays in the field when it is refused, for the user to correct.
    if (Add(typed)) SetWindowTextW(m_hwndName, L"");
    return 0;
}

LRESULT CExcludedProgramsDlg::OnRemove() {
    const LRESULT index = SendMessageW(m_hwndList, LB_GETCURSEL, 0, 0);
    if (index < 0 || static_cast<size_t>(index) >= m_names.size()) return 0;
    m_names.erase(m_names.begin() + index);
    FillList();
    // Selects the entry that moved into the gap, or the new last one: removing row 2 of 3 leaves
    // two names, and min(2, 1) selects row 1.
    if (!m_names.empty())
        SendMessageW(m_hwndList, LB_SETCURSEL, std::min<size_t>(static_cast<size_t>(index), m_names.size() - 1), 0);
    OnSelectionChange();
    return 0;
}

LRESULT CExcludedProgramsDlg::OnSelectionChange() {
    // LB_GETCURSEL gives -1 without a selection, which disables Remove.
    EnableWindow(GetDlgItem(m_hWnd, IDC_EXCLUDED_REMOVE), SendMessageW(m_hwndList, LB_GETCURSEL, 0, 0) >= 0);
    return 0;
}

/*
 * Lets the user give each keyboard layout its own label and colours, over the common look. Edits
 * go to m_looks, a working copy keyed by layout id, where a layout without an entry has the common
 * look. One index serves as the list row, the image and the place in m_setup.layouts, so the three
 * must keep the same order. The dialog passes its messages to OnCommand and OnNotify, which return
 * nothing for controls that are not the panel's. A changed look ends in LookChanged, which redraws
 * the picture and tells the owner.
 */
#include "ui/layout_looks_panel.h"

#include "framework/dpi.h"
#include "res/resource.h"
#include "ui/color_choice.h"

namespace {

constexpr int kPictureSide = 16;  // at 96 DPI

std::wstring WindowText(HWND hwnd) {
    // The extra character is room for the terminator; resizing to the length returned drops it
    // again.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

}  // namespace

// The looks are copied from m_setup, not from the parameter, which has been moved from by then.
// Members are initialised in the order of their declaration, so m_setup must stay declared before
// m_looks.
CLayoutLooksPanel::CLayoutLooksPanel(HWND dialog, Setup setup)
    : m_hwndDialog(dialog),
      m_hwndList(GetDlgItem(dialog, IDC_LAYOUT_LIST)),
      m_hwndLabel(GetDlgItem(dialog, IDC_LAYOUT_LABEL)),
      m_setup(std::move(setup)),
      m_looks(m_setup.looks) {
    m_nPictureSide = ScaleForDpi(kPictureSide, WindowDpi(dialog));
    SendMessageW(m_hwndLabel, EM_SETLIMITTEXT, kMaxLabelLength, 0);
    FillList();
}

CLayoutLooksPanel::~CLayoutLooksPanel() = default;

void CLayoutLooksPanel::FillList() {
    if (!m_hwndList) return;
    // With this style the list view does not destroy the image list along with itself; m_images
    // owns it.
    SetWindowLongPtrW(m_hwndList, GWL_STYLE, GetWindowLongPtrW(m_hwndList, GWL_STYLE) | LVS_SHAREIMAGELISTS);
    SendMessageW(m_hwndList, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    RECT client{};
    GetClientRect(m_hwndList, &client);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    // Room is left for a vertical scroll bar, so that its appearance does not bring a horizontal
    // one too.
    column.cx = client.right - client.left - GetSystemMetrics(SM_CXVSCROLL);
    SendMessageW(m_hwndList, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));

    const int count = static_cast<int>(m_setup.layouts.size());
    m_images.reset(ImageList_Create(m_nPictureSide, m_nPictureSide, ILC_COLOR32 | ILC_MASK, count, 1));
    // Gives every row an image slot at once, because DrawPicture replaces images by index and
    // cannot replace one that does not exist.
    if (m_images) ImageList_SetImageCount(m_images.get(), count);
    SendMessageW(m_hwndList, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_images.get()));
    // The first row is selected when m_setup.selected is not among the layouts.
    int selected = 0;
    for (int i = 0; i < count; ++i) {
        const Layout& layout = m_setup.layouts[i];
        if (layout.id == m_setup.selected) selected = i;
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
        item.iItem = i;
        item.pszText = const_cast<wchar_t*>(layout.name.c_str());
        item.iImage = i;
        item.lParam = static_cast<LPARAM>(layout.id);
        SendMessageW(m_hwndList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        DrawPicture(i);
    }
    const bool any = count > 0;
    for (int id : {IDC_LAYOUT_LABEL, IDC_LAYOUT_TEXT_COLOR, IDC_LAYOUT_BK_COLOR, IDC_LAYOUT_COMMON_LOOK})
        EnableWindow(GetDlgItem(m_hwndDialog, id), any);
    if (!any) return;
    LVITEMW state{};
    state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(m_hwndList, LVM_SETITEMSTATE, selected, reinterpret_cast<LPARAM>(&state));
    SendMessageW(m_hwndList, LVM_ENSUREVISIBLE, selected, FALSE);
    // Its notification comes before the dialog routes to the panel.
    m_selected = selected;
    // Select would also call shownLookChanged, here still inside the constructor.
    ShowLabel();
}

// Draws the layout's own label, or the acronym when it has none, in the colours in force. When no
// icon can be drawn, the earlier picture stays.
void CLayoutLooksPanel::DrawPicture(int index) {
    if (!m_images) return;
    const Layout& layout = m_setup.layouts[index];
    const auto own = m_looks.find(layout.id);
    const std::wstring& text = own != m_looks.end() && !own->second.label.empty() ? own->second.label : layout.acronym;
    UniqueHicon icon = m_painter.Draw(text, m_nPictureSide, TextColourOf(index), BackgroundOf(index));
    // The image list keeps a copy.
    if (icon) ImageList_ReplaceIcon(m_images.get(), index, icon.get());
    SendMessageW(m_hwndList, LVM_REDRAWITEMS, index, index);
}

// Each part of a look falls back by itself: a layout with only a label of its own still takes the
// common text colour.
DWORD CLayoutLooksPanel::TextColourOf(int index) const {
    const auto own = m_looks.find(m_setup.layouts[index].id);
    return own != m_looks.end() ? own->second.textColor.value_or(m_setup.commonText) : m_setup.commonText;
}

DWORD CLayoutLooksPanel::BackgroundOf(int index) const {
    const auto own = m_looks.find(m_setup.layouts[index].id);
    return own != m_looks.end() ? own->second.background.value_or(m_setup.commonBackground)
                                : m_setup.commonBackground;
}

std::optional<LRESULT> CLayoutLooksPanel::OnCommand(WPARAM wParam) {
    switch (LOWORD(wParam)) {
    case IDC_LAYOUT_LABEL:
        if (HIWORD(wParam) == EN_CHANGE) OnLabelChange();
        // Posted by OnNotify, not sent by the edit control.
        if (HIWORD(wParam) == kLabelRefused) Refuse();
        return 0;
    case IDC_LAYOUT_TEXT_COLOR: OnColour(false); return 0;
    case IDC_LAYOUT_BK_COLOR: OnColour(true); return 0;
    case IDC_LAYOUT_COMMON_LOOK: OnCommonLook(); return 0;
    }
    return std::nullopt;
}

std::optional<LRESULT> CLayoutLooksPanel::OnNotify(LPARAM lParam) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom != IDC_LAYOUT_LIST) return std::nullopt;
    if (header->code != LVN_ITEMCHANGED) return 0;
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
    const bool nowSelected = (change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED);
    // Only a row that becomes selected counts, not the one losing the selection. Leaving out the
    // current row matters to Refuse: its reselection ends here and does not reload the label, so
    // the refused text stays to be corrected.
    if (!(change->uChanged & LVIF_STATE) || !nowSelected || change->iItem == m_selected) return 0;
    if (!LabelTypedIsValid()) {
        // The label stays with its layout until it is corrected; told once the list is done.
        PostMessageW(m_hwndDialog, WM_COMMAND, MAKEWPARAM(IDC_LAYOUT_LABEL, kLabelRefused),
                     reinterpret_cast<LPARAM>(m_hwndLabel));
        return 0;
    }
    Select(change->iItem);
    return 0;
}

void CLayoutLooksPanel::Select(int index) {
    m_selected = index;
    ShowLabel();
    if (m_setup.shownLookChanged) m_setup.shownLookChanged();
}

void CLayoutLooksPanel::ShowLabel() {
    if (m_selected < 0) return;
    const Layout& layout = m_setup.layouts[m_selected];
    const auto own = m_looks.find(layout.id);
    // SetWindowTextW sends EN_CHANGE before it returns; the flag keeps OnLabelChange from taking
    // this text for the user's typing.
    m_bFillingLabel = true;
    SetWindowTextW(m_hwndLabel,
                   (own != m_looks.end() && !own->second.label.empty() ? own->second.label : layout.acronym).c_str());
    m_bFillingLabel = false;
}

std::wstring CLayoutLooksPanel::LabelTyped() const { return WindowText(m_hwndLabel); }

// An empty field means no label of its own. The acronym is accepted even if IsValidLabel would
// refuse it, since ShowLabel itself puts it in the field.
bool CLayoutLooksPanel::LabelTypedIsValid() const {
    const std::wstring typed = LabelTyped();
    return typed.empty() || IsValidLabel(typed) || (m_selected >= 0 && typed == m_setup.layouts[m_selected].acronym);
}

void CLayoutLooksPanel::OnLabelChange() {
    // Text that is not valid yet stays in the field only; m_looks keeps the last valid label.
    if (m_bFillingLabel || m_selected < 0 || !LabelTypedIsValid()) return;
    const Layout& layout = m_setup.layouts[m_selected];
    const std::wstring typed = LabelTyped();
    // The language's own acronym typed again is no label of the layout's own.
    const std::wstring label = typed == layout.acronym ? std::wstring() : typed;
    // This creates an entry when the layout has none. If the label then proves unchanged, as when
    // the acronym is typed for a layout without a look, the entry just made is taken out again
    // below.
    LayoutLook& look = m_looks[layout.id];
    if (look.label == label) {
        if (look.IsCommon()) m_looks.erase(layout.id);
        return;
    }
    look.label = label;
    // LookChanged may erase the entry, so the reference must not be used after this call.
    LookChanged(m_selected);
}

void CLayoutLooksPanel::OnColour(bool background) {
    if (m_selected < 0) return;
    // The dialog starts at the colour in force, own or common. The entry is looked up only after
    // it closes, so a cancel adds none to m_looks.
    const std::optional<COLORREF> colour =
        ChooseWorkingColour(background ? BackgroundOf(m_selected) : TextColourOf(m_selected));
    if (!colour) return;
    LayoutLook& look = m_looks[m_setup.layouts[m_selected].id];
    // A background of its own is chosen to be seen: opaque.
    if (background)
        look.background = *colour | 0xFF000000;
    else
        look.textColor = *colour;
    LookChanged(m_selected);
}

void CLayoutLooksPanel::OnCommonLook() {
    if (m_selected < 0) return;
    // Drops label and colours together, so ShowLabel then puts the acronym back, also over text
    // that was not valid.
    m_looks.erase(m_setup.layouts[m_selected].id);
    ShowLabel();
    LookChanged(m_selected);
}

// Keeps looks equal to the common one out of m_looks. This comes first, so that the owner's
// callback finds the map already tidied.
void CLayoutLooksPanel::LookChanged(int index) {
    if (const auto look = m_looks.find(m_setup.layouts[index].id); look != m_looks.end() && look->second.IsCommon())
        m_looks.erase(look);
    DrawPicture(index);
    if (m_setup.shownLookChanged) m_setup.shownLookChanged();
}

void CLayoutLooksPanel::SetCommonColours(DWORD text, DWORD background) {
    if (text == m_setup.commonText && background == m_setup.commonBackground) return;
    m_setup.commonText = text;
    m_setup.commonBackground = background;
    // Every picture is redrawn, since any layout may take one of its colours from the common look.
    // The owner is not told.
    for (int i = 0; i < static_cast<int>(m_setup.layouts.size()); ++i) DrawPicture(i);
}

HKL CLayoutLooksPanel::SelectedLayout() const {
    if (m_selected < 0) return nullptr;
    return reinterpret_cast<HKL>(static_cast<UINT_PTR>(m_setup.layouts[m_selected].id));
}

// Moves the list back to the layout whose label is in the field, before the message box opens. If
// the text has become valid since the message was posted, CheckLabel shows nothing.
void CLayoutLooksPanel::Refuse() {
    if (m_selected >= 0) {
        LVITEMW state{};
        state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(m_hwndList, LVM_SETITEMSTATE, m_selected, reinterpret_cast<LPARAM>(&state));
        SendMessageW(m_hwndList, LVM_ENSUREVISIBLE, m_selected, FALSE);
    }
    CheckLabel();
}

bool CLayoutLooksPanel::CheckLabel() {
    if (LabelTypedIsValid()) return true;
    MessageBoxW(m_hwndDialog, m_setup.invalidLabelMessage.c_str(), WindowText(m_hwndDialog).c_str(),
                MB_OK | MB_ICONWARNING);
    SetFocus(m_hwndLabel);
    // Selects the whole text, so that typing replaces the refused label.
    SendMessageW(m_hwndLabel, EM_SETSEL, 0, -1);
    return false;
}

#pragma once
// The settings dialog's column of layout looks: the installed layouts in a list, each with a
// small picture of its look, and the label and colours of the selected one. The dialog routes its
// commands and notifications here, draws its preview with Looks() and SelectedLayout(), and takes
// the looks on Apply once CheckLabel agrees.
#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "render/acronym_icon.h"
#include "settings/layout_look.h"

class CLayoutLooksPanel {
public:
    struct Layout {
        LayoutId id = 0;
        std::wstring name;     // as listed
        std::wstring acronym;  // what it shows without a label of its own
    };
    struct Setup {
        std::vector<Layout> layouts;  // in the order listed
        LayoutLooks looks;            // every stored look, also of layouts not installed here
        LayoutId selected = 0;        // selected first; the first layout when it is not listed
        DWORD commonText = 0;
        DWORD commonBackground = 0;
        std::wstring invalidLabelMessage;
        std::function<void()> shownLookChanged;  // another layout selected, or its look changed
    };

    // Fills the dialog's controls (IDC_LAYOUT_LIST and the others of the column).
    CLayoutLooksPanel(HWND dialog, Setup setup);
    ~CLayoutLooksPanel();
    CLayoutLooksPanel(const CLayoutLooksPanel&) = delete;
    CLayoutLooksPanel& operator=(const CLayoutLooksPanel&) = delete;

    // A value when the command or notification was the panel's.
    std::optional<LRESULT> OnCommand(WPARAM wParam);
    std::optional<LRESULT> OnNotify(LPARAM lParam);

    // The common colours as the dialog holds them now: the pictures of layouts without colours
    // of their own follow.
    void SetCommonColours(DWORD text, DWORD background);
    // Every look as edited; the label typed counts once it is valid.
    const LayoutLooks& Looks() const { return m_looks; }
    // The selected layout as a layout value; null with none.
    HKL SelectedLayout() const;
    // Whether the label typed may be stored (empty stands for the language's acronym); when not,
    // the user is told why and the label gets the focus.
    bool CheckLabel();

private:
    // Posted to the dialog (as a command of the label) when the selection moved away from a
    // label that is not valid: the selection goes back and the user is told.
    static constexpr WORD kLabelRefused = 0x7F01;

    void FillList();
    void Select(int index);
    void ShowLabel();
    void OnLabelChange();
    void OnColour(bool background);
    void OnCommonLook();
    void Refuse();
    void LookChanged(int index);
    void DrawPicture(int index);
    // The look of `index` with common colours filled in.
    DWORD TextColourOf(int index) const;
    DWORD BackgroundOf(int index) const;
    std::wstring LabelTyped() const;
    bool LabelTypedIsValid() const;

    HWND m_hwndDialog;
    HWND m_hwndList;
    HWND m_hwndLabel;
    Setup m_setup;
    LayoutLooks m_looks;
    int m_selected = -1;
    bool m_bFillingLabel = false;
    int m_nPictureSide = 16;
    AcronymPainter m_painter;
    struct ImageListDeleter {
        void operator()(HIMAGELIST list) const { ImageList_Destroy(list); }
    };
    // The list shares it (LVS_SHAREIMAGELISTS): the panel owns it.
    std::unique_ptr<std::remove_pointer_t<HIMAGELIST>, ImageListDeleter> m_images;
};

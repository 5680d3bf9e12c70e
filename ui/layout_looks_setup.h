#pragma once
// What the settings dialog's column of layout looks starts with, from the main dialog's state.
#include <functional>

#include "ui/layout_looks_panel.h"

class CMainDlg;

// The installed layouts with their names and acronyms, the stored looks, the current layout
// selected, the common colours and the message for a label that is not valid.
CLayoutLooksPanel::Setup LayoutLooksSetup(const CMainDlg& main, std::function<void()> shownLookChanged);

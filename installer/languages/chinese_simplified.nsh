; The installer's and uninstaller's own texts in Simplified Chinese. The pages' texts come with NSIS.
!insertmacro MUI_LANGUAGE "SimpChinese"

LangString OrvaneRunning ${LANG_SIMPCHINESE} "Orvane 仍在运行：它没有按要求退出。$\r$\n$\r$\n请退出它：单击通知区域中的 Orvane 图标，然后选择“退出”。如果它没有响应，请在任务管理器 (Ctrl+Shift+Esc) 中结束它：选择 Orvane.exe，然后单击“结束任务”。然后单击“重试”。"
LangString Cancelled ${LANG_SIMPCHINESE} "已取消：Orvane 仍在运行。"
LangString WriteFailed ${LANG_SIMPCHINESE} "无法安装 Orvane：无法写入某个文件。请关闭正在使用该文件的程序，然后重新运行安装程序。"
LangString RemoveFailed ${LANG_SIMPCHINESE} "无法完全删除 Orvane：无法删除程序的某个文件。请关闭正在使用该文件的程序，然后重新运行卸载程序。"
LangString RemoveSettings ${LANG_SIMPCHINESE} "是否同时删除你的 Orvane 设置？$\r$\n$\r$\n选择“否”可保留这些设置，供以后安装时使用。"
LangString ShortcutComment ${LANG_SIMPCHINESE} "Orvane - 键盘布局指示器"

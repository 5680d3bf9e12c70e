; The installer's and uninstaller's own texts in Russian. The pages' texts come with NSIS.
!insertmacro MUI_LANGUAGE "Russian"

LangString OrvaneRunning ${LANG_RUSSIAN} "Orvane всё ещё запущен: он не завершился, когда его попросили.$\r$\n$\r$\nЗавершите его: щёлкните его значок в области уведомлений и выберите «Выход». Если он не отвечает, завершите его в диспетчере задач (Ctrl+Shift+Esc): выберите Orvane.exe и нажмите «Снять задачу». Затем нажмите «Повтор»."
LangString Cancelled ${LANG_RUSSIAN} "Отменено: Orvane ещё запущен."
LangString WriteFailed ${LANG_RUSSIAN} "Не удалось установить Orvane: не удалось записать файл. Закройте программы, которые его используют, и запустите установку снова."
LangString RemoveFailed ${LANG_RUSSIAN} "Не удалось полностью удалить Orvane: не удалось удалить файл программы. Закройте программы, которые его используют, и запустите удаление снова."
LangString RemoveSettings ${LANG_RUSSIAN} "Удалить и настройки Orvane?$\r$\n$\r$\nВыберите «Нет», чтобы сохранить их для следующей установки."
LangString ShortcutComment ${LANG_RUSSIAN} "Orvane - индикатор раскладки клавиатуры"

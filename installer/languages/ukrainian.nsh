; The installer's and uninstaller's own texts in Ukrainian. The pages' texts come with NSIS.
!insertmacro MUI_LANGUAGE "Ukrainian"

LangString OrvaneRunning ${LANG_UKRAINIAN} "Orvane досі працює: він не завершив роботу, коли його попросили.$\r$\n$\r$\nЗавершіть його роботу: клацніть його значок в області сповіщень і виберіть «Вихід». Якщо він не відповідає, завершіть його в диспетчері завдань (Ctrl+Shift+Esc): виберіть Orvane.exe і натисніть «Зняти завдання». Потім натисніть «Повторити»."
LangString Cancelled ${LANG_UKRAINIAN} "Скасовано: Orvane досі працює."
LangString WriteFailed ${LANG_UKRAINIAN} "Не вдалося встановити Orvane: не вдалося записати файл. Закрийте програми, які його використовують, і запустіть встановлення знову."
LangString RemoveFailed ${LANG_UKRAINIAN} "Не вдалося повністю видалити Orvane: не вдалося видалити файл програми. Закрийте програми, які його використовують, і запустіть видалення знову."
LangString RemoveSettings ${LANG_UKRAINIAN} "Видалити також параметри Orvane?$\r$\n$\r$\nВиберіть «Ні», щоб зберегти їх для наступної інсталяції."
LangString ShortcutComment ${LANG_UKRAINIAN} "Orvane - індикатор розкладки клавіатури"

; The installer's and uninstaller's own texts in Ukrainian. The pages' texts come with NSIS.
!insertmacro MUI_LANGUAGE "Ukrainian"

LangString OrvaneRunning ${LANG_UKRAINIAN} "Orvane досі працює: він не завершив роботу, коли його попросили.$\r$\n$\r$\nЗавершіть його роботу: клацніть його значок в області сповіщень і виберіть «Вихід». Потім натисніть «Повторити»."
LangString Cancelled ${LANG_UKRAINIAN} "Скасовано: Orvane досі працює."
LangString RemoveSettings ${LANG_UKRAINIAN} "Видалити також параметри Orvane?$\r$\n$\r$\nВиберіть «Ні», щоб зберегти їх для наступної інсталяції."
LangString ShortcutComment ${LANG_UKRAINIAN} "Orvane - індикатор розкладки клавіатури"

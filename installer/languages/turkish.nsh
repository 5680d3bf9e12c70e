; The installer's and uninstaller's own texts in Turkish. The pages' texts come with NSIS.
!insertmacro MUI_LANGUAGE "Turkish"

LangString OrvaneRunning ${LANG_TURKISH} "Orvane hâlâ çalışıyor: istendiğinde kapanmadı.$\r$\n$\r$\nLütfen kapatın: bildirim alanındaki simgesine tıklayın ve “Çıkış” komutunu seçin. Ardından “Yeniden Dene” düğmesine tıklayın."
LangString Cancelled ${LANG_TURKISH} "İptal edildi: Orvane hâlâ çalışıyor."
LangString RemoveSettings ${LANG_TURKISH} "Orvane ayarlarınız da kaldırılsın mı?$\r$\n$\r$\nDaha sonraki bir kurulumda kullanmak üzere saklamak için “Hayır”ı seçin."
LangString ShortcutComment ${LANG_TURKISH} "Orvane - klavye düzeni göstergesi"

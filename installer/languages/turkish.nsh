; The installer's and uninstaller's own texts in Turkish. The pages' texts come with NSIS.
!insertmacro MUI_LANGUAGE "Turkish"

LangString OrvaneRunning ${LANG_TURKISH} "Orvane hâlâ çalışıyor: istendiğinde kapanmadı.$\r$\n$\r$\nLütfen kapatın: bildirim alanındaki simgesine tıklayın ve “Çıkış” komutunu seçin. Yanıt vermiyorsa Görev Yöneticisi'nde (Ctrl+Shift+Esc) sonlandırın: Orvane.exe'yi seçin ve “Görevi sonlandır” düğmesine tıklayın. Ardından “Yeniden Dene” düğmesine tıklayın."
LangString Cancelled ${LANG_TURKISH} "İptal edildi: Orvane hâlâ çalışıyor."
LangString WriteFailed ${LANG_TURKISH} "Orvane yüklenemedi: bir dosya yazılamadı. Onu kullanan programları kapatın ve yükleyiciyi yeniden çalıştırın."
LangString RemoveFailed ${LANG_TURKISH} "Orvane tamamen kaldırılamadı: programın bir dosyası silinemedi. Onu kullanan programları kapatın ve kaldırıcıyı yeniden çalıştırın."
LangString RemoveSettings ${LANG_TURKISH} "Orvane ayarlarınız da kaldırılsın mı?$\r$\n$\r$\nDaha sonraki bir kurulumda kullanmak üzere saklamak için “Hayır”ı seçin."
LangString ShortcutComment ${LANG_TURKISH} "Orvane - klavye düzeni göstergesi"

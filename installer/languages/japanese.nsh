; The installer's and uninstaller's own texts in Japanese. The pages' texts come with NSIS.
!insertmacro MUI_LANGUAGE "Japanese"

LangString OrvaneRunning ${LANG_JAPANESE} "Orvane はまだ実行中です: 終了の要求に応答しませんでした。$\r$\n$\r$\n通知領域の Orvane のアイコンをクリックし、[終了] を選んで終了してください。応答しない場合は、タスク マネージャー (Ctrl+Shift+Esc) で Orvane.exe を選び、[タスクの終了] をクリックしてください。その後 [再試行] をクリックしてください。"
LangString Cancelled ${LANG_JAPANESE} "キャンセルしました: Orvane はまだ実行中です。"
LangString WriteFailed ${LANG_JAPANESE} "Orvane をインストールできませんでした: ファイルを書き込めませんでした。そのファイルを使用しているプログラムを閉じてから、インストーラーをもう一度実行してください。"
LangString RemoveFailed ${LANG_JAPANESE} "Orvane を完全には削除できませんでした: プログラムのファイルを削除できませんでした。そのファイルを使用しているプログラムを閉じてから、アンインストーラーをもう一度実行してください。"
LangString RemoveSettings ${LANG_JAPANESE} "Orvane の設定も削除しますか?$\r$\n$\r$\n後でもう一度インストールするときのために残すには [いいえ] を選んでください。"
LangString ShortcutComment ${LANG_JAPANESE} "Orvane - キーボード レイアウト インジケーター"

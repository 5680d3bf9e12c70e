; The installer's and uninstaller's own texts in Korean. The pages' texts come with NSIS.
!insertmacro MUI_LANGUAGE "Korean"

LangString OrvaneRunning ${LANG_KOREAN} "Orvane이 아직 실행 중입니다. 끝내기 요청에 응답하지 않았습니다.$\r$\n$\r$\n알림 영역에서 Orvane 아이콘을 클릭하고 [끝내기]를 선택하여 끝내세요. 응답하지 않으면 작업 관리자(Ctrl+Shift+Esc)에서 Orvane.exe를 선택하고 [작업 끝내기]를 클릭하세요. 그런 다음 [다시 시도]를 클릭하세요."
LangString Cancelled ${LANG_KOREAN} "취소했습니다. Orvane이 아직 실행 중입니다."
LangString WriteFailed ${LANG_KOREAN} "Orvane을 설치할 수 없습니다. 파일을 쓸 수 없습니다. 이 파일을 사용하는 프로그램을 닫고 설치 프로그램을 다시 실행하세요."
LangString RemoveFailed ${LANG_KOREAN} "Orvane을 완전히 제거할 수 없습니다. 프로그램 파일을 삭제할 수 없습니다. 이 파일을 사용하는 프로그램을 닫고 제거 프로그램을 다시 실행하세요."
LangString RemoveSettings ${LANG_KOREAN} "Orvane 설정도 제거하시겠습니까?$\r$\n$\r$\n나중에 다시 설치할 때 사용하도록 남겨 두려면 [아니요]를 선택하세요."
LangString ShortcutComment ${LANG_KOREAN} "Orvane - 키보드 레이아웃 표시기"

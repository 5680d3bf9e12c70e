; The installer's and uninstaller's own texts in Portuguese (Brazil). The pages' texts come with NSIS.
!insertmacro MUI_LANGUAGE "PortugueseBR"

LangString OrvaneRunning ${LANG_PORTUGUESEBR} "O Orvane ainda está em execução: ele não foi fechado quando solicitado.$\r$\n$\r$\nFeche-o: clique no ícone dele na área de notificação e escolha “Sair”. Se ele não responder, encerre-o no Gerenciador de Tarefas (Ctrl+Shift+Esc): selecione Orvane.exe e clique em “Finalizar tarefa”. Depois clique em “Repetir”."
LangString Cancelled ${LANG_PORTUGUESEBR} "Cancelado: o Orvane ainda está em execução."
LangString WriteFailed ${LANG_PORTUGUESEBR} "Não foi possível instalar o Orvane: um arquivo não pôde ser gravado. Feche os programas que o usam e execute o instalador novamente."
LangString RemoveFailed ${LANG_PORTUGUESEBR} "Não foi possível remover o Orvane por completo: um arquivo do programa não pôde ser excluído. Feche os programas que o usam e execute o desinstalador novamente."
LangString RemoveSettings ${LANG_PORTUGUESEBR} "Remover também as configurações do Orvane?$\r$\n$\r$\nEscolha “Não” para mantê-las para uma instalação futura."
LangString ShortcutComment ${LANG_PORTUGUESEBR} "Orvane - indicador de layout de teclado"

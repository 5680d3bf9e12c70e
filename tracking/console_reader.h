#pragma once
// Reading the console in front off the main thread. Attaching to another process's console and
// asking it for its layout and cursor are round trips to the process that hosts the console,
// which answers when it can: the main dialog must not wait on them. The tracking tick asks for
// a read, a thread of its own makes it and posts UM_CONSOLE_READ to the dialog, which takes the
// result from here.
#include <windows.h>

#include <memory>
#include <optional>

#include "framework/unique_handle.h"
#include "tracking/console_caret.h"
#include "tracking/console_functions.h"
#include "tracking/foreground_window.h"
#include "tracking/process_integrity.h"

// What one read found, for the console window it was asked for.
struct ConsoleReading {
    UINT_PTR number = 0;
    HWND window = nullptr;
    HKL layout = nullptr;       // the console's layout value; 0 when none could be read
    CConsoleGeometry geometry;  // as the read left it (a failed step keeps earlier values)
    bool caretFound = false;
    RECT caret{};               // the cursor cell on the screen, when found
    // Another reader of this process is still attached to a console (one left behind in a
    // console that did not answer): nothing was read, and the tick asks again.
    bool busy = false;
};

class CConsoleReader {
public:
    CConsoleReader() = default;
    ~CConsoleReader() { Stop(); }
    CConsoleReader(const CConsoleReader&) = delete;
    CConsoleReader& operator=(const CConsoleReader&) = delete;

    // Starts the thread, which reads with `console` and posts its results to `dialog`. False
    // when it cannot be made. A console whose process is of higher integrity (`integrity`
    // stands for ProcessIntegrityLevel) is not attached to: the system would refuse it, and its
    // reading finds no layout and no cursor, as a failed attach does.
    bool Start(const ConsoleFunctions& console, HWND dialog,
               IntegrityLookup integrity = ProcessIntegrityLevel);
    // Asks for a read of the examined console window. A request the thread has not begun yet is
    // replaced by this one, so that requests never pile up behind a console that is slow to
    // answer.
    void Request(const ForegroundWindowState& foreground);
    // The result UM_CONSOLE_READ announced with `number` (its wParam), once; nothing for a
    // number that is not this reader's latest result.
    std::optional<ConsoleReading> Take(UINT_PTR number);
    // After this nothing of the thread reaches the dialog. A thread held up in a console that
    // does not answer is left to end by itself (it holds nothing of the dialog's), counted with
    // the other threads left behind in this process.
    void Stop();

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
    UniqueKernelHandle m_hThread;
};

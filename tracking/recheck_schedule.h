#pragma once
// When the tick asks the system again for something it keeps about the window in front (which
// thread has the keyboard focus, where the window stands): at once for another window or when
// the window events report a change, and every `period` ticks besides, since events can be
// missed (a tracking thread held up in a hung application hears none, and some systems send
// fewer of them).
#include <cstdint>

class RecheckSchedule {
public:
    explicit constexpr RecheckSchedule(unsigned period) : m_period(period) {}

    // True when the answer must be asked for again; the caller then asks. `changes` counts the
    // events reported so far.
    bool Due(uintptr_t window, unsigned changes) {
        if (m_known && window == m_window && changes == m_changes && ++m_ticks < m_period)
            return false;
        m_known = true;
        m_window = window;
        m_changes = changes;
        m_ticks = 0;
        return true;
    }
    // The next Due answers true whatever it is given.
    void Forget() { m_known = false; }

private:
    unsigned m_period;
    bool m_known = false;
    uintptr_t m_window = 0;
    unsigned m_changes = 0;
    unsigned m_ticks = 0;
};

/*
 * Compares what the tick sees with the sight stored at the latest read.
 */
#include "tracking/console_read_schedule.h"

// The quiet count rises only when no other test holds: nine such ticks skip, the tenth reads.
bool ConsoleReadSchedule::Due(const Sight& sight) {
    // Unsigned differences: the tick count wraps after 49 days.
    const bool due = !m_bRead || m_bChanged || sight.window != m_window ||
                     !(sight.client == m_client) || sight.lastInput != m_lastInput ||
                     sight.now - sight.lastInput < kSettleMs || ++m_quietTicks >= kQuietTicks;
    if (!due) return false;
    m_bRead = true;
    m_bChanged = false;
    m_window = sight.window;
    m_lastInput = sight.lastInput;
    m_client = sight.client;
    m_quietTicks = 0;
    return true;
}

#include "tracking/indicator_moment.h"

void IndicatorMoment::SetShowFor(int32_t showForMs) {
    m_showForMs = showForMs > 0 ? static_cast<uint32_t>(showForMs) : 0;
    m_phase = Phase::Hidden;
    m_step = 0;
}

void IndicatorMoment::Change() {
    if (Always()) return;
    m_phase = Phase::Shown;
    m_step = 0;
}

void IndicatorMoment::TimerDue() {
    switch (m_phase) {
    case Phase::Hidden: return;
    case Phase::Shown:
        m_phase = Phase::Fading;
        m_step = 1;
        return;
    case Phase::Fading:
        if (++m_step >= kFadeSteps) {
            m_phase = Phase::Hidden;
            m_step = 0;
        }
        return;
    }
}

uint8_t IndicatorMoment::Alpha(uint8_t full) const {
    if (m_phase != Phase::Fading) return full;
    return static_cast<uint8_t>(unsigned{full} * static_cast<unsigned>(kFadeSteps - m_step) / kFadeSteps);
}

uint32_t IndicatorMoment::NextTimerMs() const {
    if (Always()) return 0;
    switch (m_phase) {
    case Phase::Shown: return m_showForMs;
    case Phase::Fading: return kFadeStepMs;
    case Phase::Hidden: break;
    }
    return 0;
}

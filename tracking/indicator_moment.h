#pragma once
// Whether the indicator shows when it is wanted only for a moment after a change: shown for the
// chosen time, then faded out in a few steps of opacity, then hidden until the next change. The
// owner runs one timer for it, for the time NextTimerMs gives, and none while it is hidden or
// while the indicator is wanted always.
#include <cstdint>

class IndicatorMoment {
public:
    static constexpr int kFadeSteps = 4;
    static constexpr uint32_t kFadeStepMs = 50;

    explicit IndicatorMoment(int32_t showForMs = 0) { SetShowFor(showForMs); }

    // A new time, 0 (or less) for always. With a time the indicator is hidden until the next
    // change; always, it is shown.
    void SetShowFor(int32_t showForMs);
    bool Always() const { return m_showForMs == 0; }

    // A change: shown at full opacity from now on for the whole time.
    void Change();
    // The timer has run out: the next step of the fade, or hidden after the last.
    void TimerDue();

    bool Visible() const { return Always() || m_phase != Phase::Hidden; }
    bool Fading() const { return m_phase == Phase::Fading; }
    // The opacity to draw with, `full` being the user's: lower with each step of the fade. Full
    // while hidden, so that a picture drawn meanwhile is right when the next change shows it.
    uint8_t Alpha(uint8_t full) const;
    // The time the owner's timer is to run now; 0 for no timer.
    uint32_t NextTimerMs() const;

private:
    enum class Phase { Hidden, Shown, Fading };

    uint32_t m_showForMs = 0;
    Phase m_phase = Phase::Hidden;
    int m_step = 0;  // the fade's steps done, 1 to kFadeSteps - 1 while fading
};

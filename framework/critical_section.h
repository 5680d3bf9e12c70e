#pragma once
// A critical section that exists only between Init and Term, so that an owner can create it late
// and delete it at a fixed point of its teardown.
#include <windows.h>

class CCriticalSection {
public:
    CCriticalSection() = default;
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;
    ~CCriticalSection() { Term(); }

    void Init() {
        if (!m_bInitialized) InitializeCriticalSection(&m_cs);
        m_bInitialized = true;
    }
    void Term() {
        if (m_bInitialized) DeleteCriticalSection(&m_cs);
        m_bInitialized = false;
    }
    bool IsInitialized() const { return m_bInitialized; }

    void Lock() { EnterCriticalSection(&m_cs); }
    void Unlock() { LeaveCriticalSection(&m_cs); }

private:
    CRITICAL_SECTION m_cs{};
    bool m_bInitialized = false;
};

class CCriticalSectionLock {
public:
    explicit CCriticalSectionLock(CCriticalSection& cs) : m_cs(cs) { m_cs.Lock(); }
    ~CCriticalSectionLock() { m_cs.Unlock(); }
    CCriticalSectionLock(const CCriticalSectionLock&) = delete;
    CCriticalSectionLock& operator=(const CCriticalSectionLock&) = delete;

private:
    CCriticalSection& m_cs;
};

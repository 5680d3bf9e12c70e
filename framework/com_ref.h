#pragma once
// Owners of COM references and variants.
#include <windows.h>
#include <oleauto.h>

#include <utility>

// One reference to a COM object, released when it goes.
template <typename T>
class ComRef {
public:
    ComRef() = default;
    explicit ComRef(T* p) : m_p(p) {}
    ~ComRef() { Reset(); }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    // For an out parameter: releases what is held first.
    void** Put() {
        Reset();
        return reinterpret_cast<void**>(&m_p);
    }
    T** PutTyped() {
        Reset();
        return &m_p;
    }
    T* Detach() { return std::exchange(m_p, nullptr); }
    void Reset(T* p = nullptr) {
        if (m_p) m_p->Release();
        m_p = p;
    }

private:
    T* m_p = nullptr;
};

class ScopedVariant {
public:
    ScopedVariant() { VariantInit(&m_v); }
    ~ScopedVariant() { VariantClear(&m_v); }
    ScopedVariant(const ScopedVariant&) = delete;
    ScopedVariant& operator=(const ScopedVariant&) = delete;
    VARIANT& Get() { return m_v; }

private:
    VARIANT m_v;
};

// A SAFEARRAY handed over by a call, destroyed when it goes.
class ScopedSafeArray {
public:
    ScopedSafeArray() = default;
    ~ScopedSafeArray() {
        if (m_p) SafeArrayDestroy(m_p);
    }
    ScopedSafeArray(const ScopedSafeArray&) = delete;
    ScopedSafeArray& operator=(const ScopedSafeArray&) = delete;
    SAFEARRAY* Get() const { return m_p; }
    SAFEARRAY** Put() {
        if (m_p) SafeArrayDestroy(m_p);
        m_p = nullptr;
        return &m_p;
    }

private:
    SAFEARRAY* m_p = nullptr;
};

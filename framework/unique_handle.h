/*
 * Ties the lifetime of a Win32 handle to a C++ object; the aliases at the end pair handle types
 * with their close calls. Closing goes through reset(), which the destructor, move assignment and
 * put() share, while release() gives the handle up unclosed. The traits' invalid value marks the
 * empty state, so an empty wrapper closes nothing.
 */
#pragma once
// One owner per Win32 handle: a move-only wrapper that releases its handle through a traits
// policy (invalid value and close function).
#include <windows.h>

#include <utility>

template <typename Traits>
class UniqueHandle {
public:
    using Type = typename Traits::Type;

    UniqueHandle() noexcept = default;
    explicit UniqueHandle(Type h) noexcept : m_h(h) {}
    UniqueHandle(UniqueHandle&& other) noexcept : m_h(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        // The argument is evaluated first, so the source is already empty when reset() closes the
        // old handle here and stores the new one.
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { reset(); }

    Type get() const noexcept { return m_h; }
    explicit operator bool() const noexcept { return m_h != Traits::Invalid(); }

    void reset(Type h = Traits::Invalid()) noexcept {
        if (m_h != Traits::Invalid()) Traits::Close(m_h);
        m_h = h;
    }
    [[nodiscard]] Type release() noexcept { return std::exchange(m_h, Traits::Invalid()); }
    // For out-parameters: releases the current handle and hands out the slot.
    Type* put() noexcept {
        // Closing first keeps the callee's write from overwriting a live handle; a callee that
        // writes nothing leaves the wrapper empty.
        reset();
        return &m_h;
    }

private:
    Type m_h = Traits::Invalid();
};

// The close function is a compile-time argument, so a wrapper stores just the handle.
template <typename T, auto CloseFn, T InvalidValue = nullptr>
struct SimpleHandleTraits {
    using Type = T;
    static constexpr Type Invalid() noexcept { return InvalidValue; }
    static void Close(Type h) noexcept { CloseFn(h); }
};

struct FileHandleTraits {
    using Type = HANDLE;
    // CreateFileW reports failure with this value, not null; with null as the marker, a failed
    // open would test as true.
    static Type Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void Close(Type h) noexcept { CloseHandle(h); }
};

// A window this code created and destroys (one that is already gone is left alone).
struct WindowHandleTraits {
    using Type = HWND;
    static constexpr Type Invalid() noexcept { return nullptr; }
    static void Close(Type h) noexcept {
        // Destroying a parent window also destroys its children, so the handle may already be dead
        // here.
        if (IsWindow(h)) DestroyWindow(h);
    }
};

using UniqueKernelHandle = UniqueHandle<SimpleHandleTraits<HANDLE, CloseHandle>>;  // events, threads, mutexes
using UniqueFile = UniqueHandle<FileHandleTraits>;
using UniqueHkey = UniqueHandle<SimpleHandleTraits<HKEY, RegCloseKey>>;
using UniqueHicon = UniqueHandle<SimpleHandleTraits<HICON, DestroyIcon>>;
using UniqueHbitmap = UniqueHandle<SimpleHandleTraits<HBITMAP, DeleteObject>>;
using UniqueHfont = UniqueHandle<SimpleHandleTraits<HFONT, DeleteObject>>;
using UniqueHdc = UniqueHandle<SimpleHandleTraits<HDC, DeleteDC>>;
using UniqueHmenu = UniqueHandle<SimpleHandleTraits<HMENU, DestroyMenu>>;
using UniqueHmodule = UniqueHandle<SimpleHandleTraits<HMODULE, FreeLibrary>>;
using UniqueHhook = UniqueHandle<SimpleHandleTraits<HHOOK, UnhookWindowsHookEx>>;
using UniqueWinEventHook = UniqueHandle<SimpleHandleTraits<HWINEVENTHOOK, UnhookWinEvent>>;
using UniqueHwnd = UniqueHandle<WindowHandleTraits>;

#pragma once
// Carries a window object through window creation to the message that binds it to its window.
#include <windows.h>

#include <memory>
#include <new>

template <typename T>
struct CreationRecord {
    T* self;
    LPARAM param;  // the caller's own creation parameter, handed on unchanged
};

// Preparing the record is the framework's only step of window creation that can fail. Its
// failure has to look like the system's own refusal: no window, and ERROR_OUTOFMEMORY.
template <typename T>
std::unique_ptr<CreationRecord<T>> PrepareCreation(T* self, LPARAM param) {
    std::unique_ptr<CreationRecord<T>> record(new (std::nothrow) CreationRecord<T>{self, param});
    if (!record) SetLastError(ERROR_OUTOFMEMORY);
    return record;
}

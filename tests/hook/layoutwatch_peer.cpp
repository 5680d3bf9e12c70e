// A second process for the hook tests, started from a folder that holds a copy of
// layoutwatch.dll:
//   layoutwatch_peer read    maps the library and prints GetLastLayout as 16 hex digits;
//   layoutwatch_peer window  creates and destroys a top-level window without loading the
//                            library itself, then prints "mapped" when the shell hook brought
//                            the library into this process, else "unmapped".
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

std::wstring LibraryBesideThisProgram() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir(path);
    dir.erase(dir.find_last_of(L'\\') + 1);
    return dir + L"layoutwatch.dll";
}

int Read() {
    HMODULE library = LoadLibraryW(LibraryBesideThisProgram().c_str());
    if (!library) return 2;
    auto getLastLayout = reinterpret_cast<HKL (*)()>(
        reinterpret_cast<void*>(GetProcAddress(library, "GetLastLayout")));
    if (!getLastLayout) return 3;
    std::printf("%016llx\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(getLastLayout())));
    return 0;
}

int Window() {
    HWND window = CreateWindowExW(0, L"STATIC", L"layoutwatch peer", WS_OVERLAPPED, 0, 0, 50, 50,
                                  nullptr, nullptr, nullptr, nullptr);
    if (!window) return 4;
    DestroyWindow(window);
    std::printf("%s\n", GetModuleHandleW(LibraryBesideThisProgram().c_str()) ? "mapped" : "unmapped");
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 2 && std::wcscmp(argv[1], L"read") == 0) return Read();
    if (argc == 2 && std::wcscmp(argv[1], L"window") == 0) return Window();
    return 1;
}

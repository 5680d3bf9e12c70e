/*
 * Finds, reads and clears what an installation leaves on the disk, in the Start menu and among the
 * running processes. CollectFiles walks a folder tree and FilesBelow sorts its result; DeleteTree
 * makes a similar walk, but deletes as it goes and removes each folder after its contents.
 * ShortcutTarget asks the shell through COM for a link's path, and ChildOf searches a snapshot of
 * the processes. Nothing is kept between calls, and a failed Windows call throws nothing here.
 */
#include "tests/dist/installed_files.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <memory>
#include "tests/support/host_path.h"

namespace dist {
namespace {

struct ComRelease {
    void operator()(IUnknown* object) const { object->Release(); }
};
template <typename T>
using ComPtr = std::unique_ptr<T, ComRelease>;

struct FindHandleTraits {
    using Type = HANDLE;
    // FindFirstFileW fails with INVALID_HANDLE_VALUE rather than null, and its handle must be
    // closed with FindClose, not CloseHandle.
    static Type Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void Close(Type h) noexcept { FindClose(h); }
};
using UniqueFind = UniqueHandle<FindHandleTraits>;

std::wstring KnownFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
    return path;
}

void CollectFiles(const std::wstring& folder, const std::string& prefix,
                  std::vector<std::string>& files) {
    WIN32_FIND_DATAW found{};
    UniqueFind search(FindFirstFileW((folder + L"\\*").c_str(), &found));
    if (!search) return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        // Folders only lengthen the prefix: XX.ico in Icons becomes "Icons/XX.ico", and an empty
        // folder leaves no entry.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CollectFiles(folder + L'\\' + name, prefix + testing_support::Utf8(name) + '/', files);
        else
            files.push_back(prefix + testing_support::Utf8(name));
    } while (FindNextFileW(search.get(), &found));
}

}  // namespace

std::wstring UserProgramFolder() { return KnownFolder(CSIDL_LOCAL_APPDATA) + L"\\Programs\\Orvane"; }

std::wstring StartMenuShortcut() { return KnownFolder(CSIDL_PROGRAMS) + L"\\Orvane.lnk"; }

std::optional<std::wstring> ShortcutTarget(const std::wstring& shortcut) {
    // S_FALSE, for a thread that already has COM, also succeeds and needs its own CoUninitialize;
    // a refused change of apartment fails and must not be balanced.
    const bool comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    std::optional<std::wstring> target;
    {
        // The inner block releases both interfaces before CoUninitialize below.
        IShellLinkW* rawLink = nullptr;
        if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IShellLinkW, reinterpret_cast<void**>(&rawLink)))) {
            ComPtr<IShellLinkW> link(rawLink);
            IPersistFile* rawFile = nullptr;
            if (SUCCEEDED(link->QueryInterface(IID_IPersistFile,
                                               reinterpret_cast<void**>(&rawFile)))) {
                ComPtr<IPersistFile> file(rawFile);
                wchar_t path[MAX_PATH] = {};
                // GetPath can succeed with an empty path when the link has no file target; the
                // result then stays empty.
                if (SUCCEEDED(file->Load(shortcut.c_str(), STGM_READ)) &&
                    SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, 0)) && path[0])
                    target = path;
            }
        }
    }
    if (comStarted) CoUninitialize();
    return target;
}

std::vector<std::string> FilesBelow(const std::wstring& folder) {
    std::vector<std::string> files;
    CollectFiles(folder, "", files);
    std::sort(files.begin(), files.end());
    return files;
}

void DeleteTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    UniqueFind search(FindFirstFileW((folder + L"\\*").c_str(), &found));
    if (search) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + L'\\' + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                DeleteTree(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(search.get(), &found));
        // An open search keeps the folder in use, and RemoveDirectoryW could then not take it
        // away.
        search.reset();
    }
    RemoveDirectoryW(folder.c_str());
}

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

UniqueKernelHandle ChildOf(DWORD parentId, const std::wstring& imageFolder) {
    UniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return {};
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry)) {
        if (entry.th32ParentProcessID != parentId) continue;
        // The process may have ended since the snapshot; OpenProcess then gives null and the
        // search goes on.
        UniqueKernelHandle child(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION |
                                                 PROCESS_TERMINATE,
                                             FALSE, entry.th32ProcessID));
        wchar_t image[MAX_PATH] = {};
        DWORD length = MAX_PATH;
        // Compares only as many characters as imageFolder has, ignoring case: for a folder of 20,
        // the first 20 of the image path. A shorter image path differs in length and cannot match.
        if (child && QueryFullProcessImageNameW(child.get(), 0, image, &length) &&
            CompareStringOrdinal(image, static_cast<int>(std::min<std::size_t>(
                                            length, imageFolder.size())),
                                 imageFolder.c_str(), static_cast<int>(imageFolder.size()),
                                 TRUE) == CSTR_EQUAL)
            return child;
    }
    return {};
}

}  // namespace dist

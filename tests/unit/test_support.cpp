/*
 * Gives tests a private folder and raw byte access to files in it. Reading and writing use binary
 * mode, so marks, zero bytes and line ends reach the code under test exactly as the test spelled
 * them.
 */
#include "tests/unit/test_support.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testing_support {

TempDir::TempDir() {
    // The time stamp separates runs, and the counter separates folders made within one clock tick
    // of the same process.
    static std::atomic<unsigned> counter{0};
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    m_path = fs::temp_directory_path() /
             ("orvane-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    fs::create_directories(m_path);
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Files a test made read-only must not keep their folder alive.
    for (const auto& entry : fs::recursive_directory_iterator(m_path, ignored))
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    // The loop above visits only what is inside the folder, so the folder itself needs its own
    // call.
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(m_path, ignored);
}

std::wstring TempDir::File(const std::wstring& name) const { return (m_path / name).wstring(); }

void WriteBytes(const std::wstring& path, const Bytes& bytes) {
    std::ofstream out(fs::path(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write test file");
}

// A file that cannot be opened reads as empty.
Bytes ReadBytes(const std::wstring& path) {
    std::ifstream in(fs::path(path), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::wstring& path) { return fs::exists(fs::path(path)); }

}  // namespace testing_support

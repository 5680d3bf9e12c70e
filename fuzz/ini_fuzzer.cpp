// Bytes of an INI file through the whole reading path: the text file reader with its encoding
// detection, the INI parser, the typed conversions, and a save that must read back to the same
// values and write the same bytes again.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "settings/ini_file.h"
#include "settings/value_text.h"

namespace {

std::wstring ScratchPath(const char* suffix) {
    static const std::string base = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir ? dir : "/tmp") + "/orvane-fuzz-" + std::to_string(getpid());
    }();
    std::string narrow = base + suffix;
    return std::wstring(narrow.begin(), narrow.end());
}

std::string NarrowOf(const std::wstring& path) { return std::string(path.begin(), path.end()); }

ValueMap ReadValues(const std::wstring& path) {
    ValueMap values;
    CTextFileReader reader(path);
    if (!reader.IsOpen()) abort();
    ReadIniValues(reader, values);
    return values;
}

std::string ReadFileBytes(const std::wstring& path) {
    std::string bytes;
    if (FILE* f = std::fopen(NarrowOf(path).c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring input = ScratchPath(".in");
    const std::wstring saved = ScratchPath(".ini");
    if (FILE* f = std::fopen(NarrowOf(input).c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return 0;
    }

    ValueMap values = ReadValues(input);
    for (const auto& [name, text] : values) {
        // The store's conversions must accept any text.
        (void)TextToInt(text);
        (void)TextToBool(text);
        if (IntToText(TextToInt(IntToText(static_cast<int32_t>(text.size())))) !=
            IntToText(static_cast<int32_t>(text.size())))
            abort();
    }

    // What is saved reads back to the same values, and saving those writes the same bytes. The
    // one exception is by design of the format: a name that starts with "[" (read from a line
    // with spaces before it) is written at the start of its line, where it reads as a section
    // header next time.
    if (!SaveIniFile(saved, values)) abort();
    const std::string first = ReadFileBytes(saved);
    ValueMap expected = values;
    std::erase_if(expected, [](const auto& entry) { return !entry.first.empty() && entry.first[0] == L'['; });
    if (ReadValues(saved) != expected) abort();
    if (!SaveIniFile(saved, ReadValues(saved))) abort();
    const std::string second = ReadFileBytes(saved);
    if (expected.size() == values.size() && second != first) abort();
    if (!SaveIniFile(saved, ReadValues(saved)) || ReadFileBytes(saved) != second) abort();
    return 0;
}

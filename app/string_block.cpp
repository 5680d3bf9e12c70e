/*
 * Walks the length prefixes from the block's start, as entries have no index.
 */
#include "app/string_block.h"

std::wstring StringFromBlock(const wchar_t* block, size_t units, unsigned index) {
    size_t pos = 0;
    for (unsigned i = 0; i < index; ++i) {
        if (pos >= units) return {};
        pos += 1 + static_cast<unsigned short>(block[pos]);
    }
    if (pos >= units) return {};
    const size_t length = static_cast<unsigned short>(block[pos]);
    // `pos` is below `units` here, so the subtraction cannot wrap.
    if (length > units - pos - 1) return {};
    return std::wstring(block + pos + 1, length);
}

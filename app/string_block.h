#pragma once
// A string-table block as resources store it: 16 entries, each a 16-bit length followed by that
// many UTF-16 units, without terminators.
#include <cstddef>
#include <string>

inline constexpr unsigned kStringsPerBlock = 16;

// The block that holds string `id`, as its resource number.
inline constexpr unsigned StringBlockNumber(unsigned id) { return id / kStringsPerBlock + 1; }

// Entry `index` (0 to 15) of a block of `units` UTF-16 units; empty when the entry is empty or
// the block ends before it.
std::wstring StringFromBlock(const wchar_t* block, size_t units, unsigned index);

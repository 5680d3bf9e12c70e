// Reading one entry out of a string-table block, including blocks that end early.
#include "app/string_block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a block from its entries; fewer than 16 entries make a block that ends early.
std::vector<wchar_t> Block(const std::vector<std::wstring>& entries) {
    std::vector<wchar_t> units;
    for (const std::wstring& e : entries) {
        units.push_back(static_cast<wchar_t>(e.size()));
        units.insert(units.end(), e.begin(), e.end());
    }
    return units;
}

TEST(StringBlockTest, BlockNumberIsIdOverSixteenPlusOne) {
    EXPECT_EQ(StringBlockNumber(0), 1u);
    EXPECT_EQ(StringBlockNumber(15), 1u);
    EXPECT_EQ(StringBlockNumber(16), 2u);
    EXPECT_EQ(StringBlockNumber(204), 13u);
    EXPECT_EQ(StringBlockNumber(206), 13u);
}

TEST(StringBlockTest, EntryIsFoundBySkippingTheOnesBefore) {
    std::vector<std::wstring> entries(16);
    entries[12] = L"Orvane - keyboard layout indicator";
    entries[13] = L"https://example.org/";
    entries[14] = L"x";
    const std::vector<wchar_t> block = Block(entries);

    struct Case {
        unsigned index;
        std::wstring text;
    };
    const Case cases[] = {
        {0, L""},  // an empty entry
        {11, L""},
        {12, L"Orvane - keyboard layout indicator"},
        {13, L"https://example.org/"},
        {14, L"x"},
        {15, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(StringFromBlock(block.data(), block.size(), c.index), c.text);
    }
}

TEST(StringBlockTest, TextIsTakenExactlyWithoutATerminator) {
    const std::vector<wchar_t> block = Block({L"ab", L"cd"});
    EXPECT_EQ(StringFromBlock(block.data(), block.size(), 0), L"ab");
    EXPECT_EQ(StringFromBlock(block.data(), block.size(), 1), L"cd");
}

TEST(StringBlockTest, BlockThatEndsBeforeTheEntryGivesEmptyText) {
    std::vector<wchar_t> block = Block({L"one", L"two"});
    EXPECT_EQ(StringFromBlock(block.data(), block.size(), 2), L"");
    EXPECT_EQ(StringFromBlock(block.data(), block.size(), 15), L"");
    // A length that runs past the end of the block.
    block.push_back(50);
    block.push_back(L'z');
    EXPECT_EQ(StringFromBlock(block.data(), block.size(), 2), L"");
    EXPECT_EQ(StringFromBlock(nullptr, 0, 0), L"");
}

}  // namespace

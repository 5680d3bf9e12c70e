/*
 * Reads the comma-separated flag table line by line into rows of name and language id, leaving
 * further columns unread. A file that cannot be opened gives no rows.
 */
#include "tests/support/flag_table.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_support {

std::vector<FlagTableRow> ReadFlagTable(const std::wstring& path) {
    std::vector<FlagTableRow> rows;
    std::ifstream in{std::filesystem::path(path)};
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("name,", 0) == 0) continue;
        std::istringstream fields(line);
        std::string name, lcid;
        std::getline(fields, name, ',');
        std::getline(fields, lcid, ',');
        // The id is read as hexadecimal, so 0409 gives 0x0409. The name is widened byte by byte,
        // which suits ASCII names only.
        rows.push_back({std::wstring(name.begin(), name.end()), LCID(std::stoul(lcid, nullptr, 16))});
    }
    return rows;
}

}  // namespace testing_support

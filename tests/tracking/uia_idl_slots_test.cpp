// The places of the UI Automation methods this program calls (uia_slots.h), and the order of
// every method our declarations list (tracking/uia_interfaces.h), against Wine's copy of
// Microsoft's IDL for the interfaces it declares in full.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tracking/uia_slots.h"

namespace {

constexpr char kWineIdl[] = "/usr/include/wine/wine/windows/uiautomationclient.idl";

// A file that cannot be opened gives nullopt; an empty one gives an empty string, which callers
// see as a successful read.
std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A line comment is cut up to its newline, which stays, so the words on either side of it do not
// run together. A block comment leaves nothing in its place, and one that is never closed drops
// the rest of the text.
std::string WithoutComments(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "//") == 0) {
            i = text.find('\n', i);
            if (i == std::string::npos) break;
        } else if (text.compare(i, 2, "/*") == 0) {
            i = text.find("*/", i);
            if (i == std::string::npos) break;
            i += 2;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// The cast matters: std::isalnum is undefined for negative values, which bytes above 127 become
// where char is signed.
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// One interface as the IDL declares it: its base, its identifier and its own methods in order.
struct Declared {
    std::string base;
    // The text between the parentheses of uuid(...). It stays empty when no uuid is found before
    // the interface, and in the results of ParseOurDeclarations, which does not fill it.
    std::string iid;
    // An index in this list is not yet a place in the table: PlaceOf adds the entries that the
    // bases take up.
    std::vector<std::string> methods;
};

// Every interface declared with a body; a property's accessors named as MIDL names them.
std::map<std::string, Declared> ParseIdl(const std::string& idl) {
    const std::string text = WithoutComments(idl);
    std::map<std::string, Declared> found;
    for (size_t at = text.find("interface "); at != std::string::npos; at = text.find("interface ", at + 1)) {
        // Passes over longer words that end the same way, such as dispinterface.
        if (at > 0 && IsNameChar(text[at - 1])) continue;
        const size_t colon = text.find(':', at);
        const size_t semicolon = text.find(';', at);
        const size_t open = text.find('{', at);
        // A forward declaration has its semicolon before the next opening brace and is skipped. So
        // is an interface without a base, whose next colon, if there is one, comes after the
        // brace.
        if (colon == std::string::npos || open == std::string::npos || semicolon < open || colon > open) continue;
        Declared declared;
        const std::string name = Trimmed(text.substr(at + 10, colon - at - 10));
        declared.base = Trimmed(text.substr(colon + 1, open - colon - 1));
        // The attributes just before: [object, uuid(...), ...].
        const size_t attributes = text.rfind('[', at);
        // With no bracket before the interface, rfind gives npos and this search finds nothing.
        // Requiring uuid < at keeps an interface without an identifier from taking that of a later
        // one.
        const size_t uuid = text.find("uuid(", attributes);
        if (attributes != std::string::npos && uuid != std::string::npos && uuid < at)
            declared.iid = Trimmed(text.substr(uuid + 5, text.find(')', uuid) - uuid - 5));
        // The first closing brace ends the body, so a body must have no braces of its own.
        const size_t close = text.find('}', open);
        std::istringstream body(text.substr(open + 1, close - open - 1));
        std::string statement;
        while (std::getline(body, statement, ';')) {
            statement = Trimmed(statement);
            // Pieces without HRESULT are not counted as methods, such as the blank remainder after
            // the last semicolon.
            const size_t hresult = statement.find("HRESULT ");
            if (hresult == std::string::npos) continue;
            const size_t nameStart = statement.find_first_not_of(' ', hresult + 8);
            size_t nameEnd = nameStart;
            while (nameEnd < statement.size() && IsNameChar(statement[nameEnd])) ++nameEnd;
            const std::string head = statement.substr(0, hresult);
            std::string method = statement.substr(nameStart, nameEnd - nameStart);
            // The attributes stand before HRESULT: "[propget] HRESULT CurrentName(...)" leaves
            // "[propget] " in head and gives get_CurrentName. The test for propputref must come
            // before the one for propput, since the longer word contains the shorter.
            if (head.find("propget") != std::string::npos) method = "get_" + method;
            else if (head.find("propputref") != std::string::npos) method = "putref_" + method;
            else if (head.find("propput") != std::string::npos) method = "put_" + method;
            declared.methods.push_back(method);
        }
        found[name] = declared;
        // Resumes behind the body, so the word interface inside it starts no declaration.
        at = close;
    }
    return found;
}

// The interfaces of tracking/uia_interfaces.h with their base and their methods in order.
std::map<std::string, Declared> ParseOurDeclarations(const std::string& header) {
    std::map<std::string, Declared> found;
    std::istringstream lines(header);
    std::string line, current;
    while (std::getline(lines, line)) {
        // Recognised only when the line starts with struct in its first column and holds both the
        // base and the opening brace. "struct IFoo : IBar {" gives the name IFoo and the base
        // IBar.
        if (line.rfind("struct ", 0) == 0 && line.find(" : ") != std::string::npos && line.find('{') != std::string::npos) {
            const size_t colon = line.find(" : ");
            current = line.substr(7, colon - 7);
            found[current].base = Trimmed(line.substr(colon + 3, line.find('{') - colon - 3));
            continue;
        }
        // After the closing brace no interface is current, so lines between structs add no
        // methods.
        if (line.rfind("};", 0) == 0) current.clear();
        if (current.empty()) continue;
        std::string method;
        // One line yields at most one method, so each needs a line of its own. The numbers 16 and
        // 18 are the lengths of the two markers, the name following directly.
        if (const size_t slot = line.find("ORVANE_UIA_SLOT("); slot != std::string::npos)
            method = line.substr(slot + 16, line.find(')', slot) - slot - 16);
        else if (const size_t call = line.find("STDMETHODCALLTYPE "); call != std::string::npos)
            method = line.substr(call + 18, line.find('(', call) - call - 18);
        if (!method.empty()) found[current].methods.push_back(method);
    }
    return found;
}

// The place of `method` in the table of `name`'s methods, its bases' before it.
std::optional<int> PlaceOf(const std::map<std::string, Declared>& interfaces, const std::string& name,
                           const std::string& method) {
    int before = 0;
    std::vector<const Declared*> chain;
    for (std::string at = name; at != "IUnknown";) {
        const auto found = interfaces.find(at);
        if (found == interfaces.end()) return std::nullopt;
        // Inserting at the front puts the interface nearest IUnknown first and the one asked for
        // last. The pointers stay valid because the map is not changed here.
        chain.insert(chain.begin(), &found->second);
        at = found->second.base;
    }
    // QueryInterface, AddRef and Release of IUnknown take places 0 to 2. If a base adds four
    // methods, before becomes 7, and the second method of the derived interface is at 8.
    before = 3;
    for (size_t i = 0; i + 1 < chain.size(); ++i) before += static_cast<int>(chain[i]->methods.size());
    // An inherited method is not found here and gives nullopt; ask for it under the base that
    // declares it. The name must not be IUnknown itself, which would leave the chain empty.
    const std::vector<std::string>& own = chain.back()->methods;
    for (size_t i = 0; i < own.size(); ++i)
        if (own[i] == method) return before + static_cast<int>(i);
    return std::nullopt;
}

// The IDL is read and parsed anew for each test. After a fatal failure or a skip in SetUp,
// GoogleTest does not run the test's body.
class UiaIdlTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::optional<std::string> idl = ReadFile(kWineIdl);
        if (!idl) {
            const std::string why = std::string(kWineIdl) + " is missing (Debian's libwine-dev, tools/deps.sh)";
            // Under make test the lanes' set-up is required: a missing file fails.
            if (std::getenv("ORVANE_TEST_LANE")) FAIL() << why << " (required here)";
            GTEST_SKIP() << why;
        }
        m_idl = ParseIdl(*idl);
    }
    std::map<std::string, Declared> m_idl;
};

TEST_F(UiaIdlTest, EveryMethodCalledHasTheIdlsPlace) {
    for (const std::string_view name : uia_slots::kInWinesIdl) {
        SCOPED_TRACE(std::string(name));
        ASSERT_TRUE(m_idl.contains(std::string(name))) << "not declared in full in the IDL";
        int checked = 0;
        for (const uia_slots::Slot& slot : uia_slots::kSlots) {
            if (slot.interfaceName != name) continue;
            // A method that PlaceOf does not find gives nullopt, which equals no index, so a
            // misspelt name fails as a wrong place does.
            EXPECT_EQ(PlaceOf(m_idl, std::string(name), std::string(slot.method)), slot.index) << slot.method;
            ++checked;
        }
        // Without this count, an interface with no entry in kSlots would pass with nothing
        // compared.
        EXPECT_GT(checked, 0) << "no method of it in uia_slots.h";
    }
}

TEST_F(UiaIdlTest, InterfaceIdsAreTheIdls) {
    for (const std::string_view name : uia_slots::kInWinesIdl) {
        SCOPED_TRACE(std::string(name));
        for (const uia_slots::InterfaceId& id : uia_slots::kInterfaceIds) {
            // Compared as text, so case and hyphens must agree. An interface absent from the IDL
            // gets an empty entry through operator[], and its empty iid then fails against a
            // filled one.
            if (id.interfaceName == name) EXPECT_EQ(m_idl[std::string(name)].iid, id.iid);
        }
    }
}

// Every slot of our declarations, not only the methods called, in the IDL's order.
TEST_F(UiaIdlTest, OurDeclarationsListTheIdlsMethodsInOrder) {
    const std::optional<std::string> header = ReadFile(ORVANE_SOURCE_DIR "/tracking/uia_interfaces.h");
    // Unlike the IDL, the header belongs to this source tree, so its absence is a failure and not
    // a skip.
    ASSERT_TRUE(header);
    const std::map<std::string, Declared> ours = ParseOurDeclarations(*header);
    for (const std::string_view view : uia_slots::kInWinesIdl) {
        const std::string name(view);
        SCOPED_TRACE(name);
        ASSERT_TRUE(ours.contains(name));
        // The base counts as much as the list: its methods come first in the table and shift the
        // place of each method declared here.
        EXPECT_EQ(ours.at(name).base, m_idl[name].base);
        // Comparing whole lists catches a missing, extra, renamed or swapped method. Property
        // accessors must therefore carry the get_, put_ or putref_ prefix in our header too.
        EXPECT_EQ(ours.at(name).methods, m_idl[name].methods);
    }
}

}  // namespace

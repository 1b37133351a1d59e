// The memory of recent ids answers exactly as the string table does, also
// for texts whose ends and length agree and after the table was cleared.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kxStringTable/RecentTextIds.h"
#include "kxStringTable/kxStringTable.h"
#include "quiddoc/Quiddoc.h"

namespace quiddoc {
namespace {

TEST(RecentTextIds, GiveTheTablesIdsInTheTablesOrder) {
    std::vector<std::string> texts;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 3000; ++i) {
            // Same length and ends, different middles: the quick keys agree.
            texts.push_back("head-start-" + std::to_string(10000 + i % 700) + "-tail-end");
            texts.push_back(std::string(static_cast<size_t>(i % 40), ' '));
            texts.push_back(i % 3 == 0 ? "name" : "v" + std::to_string(i * 7919 % 5003));
        }
    }
    TkxSymbolTable plain;
    TkxSymbolTable remembered;
    TkxRecentTextIds recent;
    for (const std::string& text : texts) ASSERT_EQ(recent.Intern(remembered, text), plain.Intern(text)) << text;
    EXPECT_EQ(remembered.EntryCount(), plain.EntryCount());

    // A cleared table refilled in another order: remembered ids are checked
    // against the table, never trusted blindly.
    remembered.Clear();
    EXPECT_EQ(remembered.Intern("other"), 1);
    EXPECT_EQ(recent.Intern(remembered, "name"), 2);
    EXPECT_EQ(recent.Intern(remembered, "other"), 1);
    EXPECT_EQ(recent.Intern(remembered, ""), 0);
}

// Loading gives the same ids as interning the texts one by one would: the
// binary form, which stores the table in id order, matches a document built
// through the API.
TEST(RecentTextIds, LoadedDocumentKeepsFirstUseOrder) {
    TQuiddoc loaded;
    loaded.LoadFromText("<r><a x=\"1\">t</a><a x=\"2\">t</a><b>  </b><a x=\"1\">u</a></r>");
    const char* expected[] = {"r", "a", "x", "1", "t", "2", "b", "  ", "u"};
    TkxSymbolTable* table = loaded.SymbolTable();
    ASSERT_EQ(table->EntryCount(), 9);
    for (int id = 1; id <= 9; ++id) EXPECT_EQ(table->TextOf(id), expected[id - 1]) << id;
}

}  // namespace
}  // namespace quiddoc

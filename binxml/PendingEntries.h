// The entries that node records bring inline, appended to the string table
// at once (so their ids are known) and indexed together later: the index is
// sized once for all of them, and their slots are fetched well ahead of being
// filled. Flush before anything may look the table up or report: a progress
// event that has a handler, a message, the end of the records.
#pragma once

#include <cstdint>
#include <string_view>

#include "kxStringTable/kxStringTable.h"

namespace quiddoc {

class TkxPendingEntries {
public:
    explicit TkxPendingEntries(TkxSymbolTable& table) : table_(table) {}
    TkxPendingEntries(const TkxPendingEntries&) = delete;
    TkxPendingEntries& operator=(const TkxPendingEntries&) = delete;

    // Appends the entry and answers its id.
    int32_t Add(uint32_t style, std::string_view text) {
        const int32_t id = table_.AppendLoadedEntry(style, text);
        if (count_ == 0) first_ = id;
        ++count_;
        return id;
    }

    // Indexes every pending entry, reporting duplicates.
    void Flush() {
        if (count_ == 0) return;
        const int32_t count = count_;
        count_ = 0;
        table_.IndexAppendedEntries(first_, count);
    }

private:
    TkxSymbolTable& table_;
    int32_t first_ = 0;  // the id of the first pending entry; the others follow it
    int32_t count_ = 0;
};

}  // namespace quiddoc

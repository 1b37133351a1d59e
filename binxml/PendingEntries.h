// The entries that node records bring inline, appended to the string table
// at once (so their ids are known) but indexed a few entries later: each
// entry's index slot is fetched when it is read and is in cache by the time
// the records after it have been read. Flush before anything may look the
// table up or report: a progress event, a message, the end of the records.
#pragma once

#include <cstdint>
#include <string_view>

#include "kxStringTable/kxStringTable.h"

namespace quiddoc {

class TkxPendingEntries {
public:
    static constexpr int kDepth = 8;

    explicit TkxPendingEntries(TkxSymbolTable& table) : table_(table) {}
    TkxPendingEntries(const TkxPendingEntries&) = delete;
    TkxPendingEntries& operator=(const TkxPendingEntries&) = delete;

    // Appends the entry and answers its id.
    int32_t Add(uint32_t style, std::string_view text) {
        const uint64_t hash = table_.HashOf(text);
        table_.PrefetchEntry(hash);
        const int32_t id = table_.AppendLoadedEntry(style, text);
        if (count_ == kDepth) IndexOldest();
        pending_[(first_ + count_) % kDepth] = {id, hash};
        ++count_;
        return id;
    }

    // Indexes every pending entry, reporting duplicates.
    void Flush() {
        while (count_ > 0) IndexOldest();
    }

private:
    struct TPending {
        int32_t Id;
        uint64_t Hash;
    };

    void IndexOldest() {
        const TPending oldest = pending_[first_];
        first_ = (first_ + 1) % kDepth;
        --count_;
        table_.IndexAppendedEntry(oldest.Id, oldest.Hash);
    }

    TkxSymbolTable& table_;
    TPending pending_[kDepth] = {};
    int first_ = 0;
    int count_ = 0;
};

}  // namespace quiddoc

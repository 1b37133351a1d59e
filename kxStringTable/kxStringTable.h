// The per-document string table: every name and value is stored once and
// referred to by a 32-bit id. Id 0 is the empty text, which is never stored.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kxDebug/kxDebug.h"
#include "kxStringTable/Cardinal.h"
#include "kxStringTable/SymbolArena.h"
#include "kxStringTable/SymbolIndex.h"
#include "kxStringTable/SymbolList.h"
#include "platform/Stream.h"

namespace quiddoc {

class TkxSymbolTable : public TDebugComponent {
public:
    // Messages go to the owner chain's OnMessage (usually the document's).
    explicit TkxSymbolTable(TComponent* owner = nullptr);
    ~TkxSymbolTable() override;
    const char* ClassName() const override { return "TkxSymbolTable"; }

    // The id of text: 0 for the empty text, the id of an equal text already
    // present, or else the id of a new entry (ids count up from 1 in order of
    // first use). Allocates nothing when the text is present.
    int32_t Intern(std::string_view text);

    // The id of text without adding it: 0 for the empty text, -1 when absent.
    int32_t FindId(std::string_view text) const;

    // The text of id: empty for id <= 0; empty with the warning
    // "string ID not found" for an id above EntryCount.
    std::string TextOf(int32_t id);
    // The same without a copy; the view stays valid until Clear.
    std::string_view TextView(int32_t id) {
        if (id > 0 && id <= EntryCount()) return Entry(id).View();
        return TextViewOutside(id);
    }

    // Removes every entry; ids handed out before are void afterwards.
    void Clear();
    // Clear that keeps the memory of the entries and of the index for
    // those that follow (a table emptied and filled again and again).
    void Recycle();

    int32_t EntryCount() const { return static_cast<int32_t>(entries_.size()); }
    // The entry with id, nullptr outside 1..EntryCount.
    const TkxSymbol* Symbol(int32_t id) const {
        return id > 0 && id <= EntryCount() ? &Entry(id) : nullptr;
    }

    // Use counting for OrderByUse; ids outside 1..EntryCount are ignored.
    void CountUse(int32_t id);
    void ResetUses();
    // The use count of id (0 outside 1..EntryCount).
    uint32_t UsesOf(int32_t id) const {
        return id > 0 && static_cast<size_t>(id) <= uses_.size() ? uses_[static_cast<size_t>(id) - 1] : 0;
    }
    // The style an entry was loaded with from the stream form; 0 for an
    // interned entry and outside 1..EntryCount.
    uint32_t StyleOf(int32_t id) const {
        return id > 0 && static_cast<size_t>(id) <= styles_.size() ? styles_[static_cast<size_t>(id) - 1] : 0;
    }

    // Renumbers the entries by descending use. remap (grown to EntryCount + 1
    // when shorter) receives remap[old id] = new id; remap[0] is not touched.
    void OrderByUse(std::vector<int32_t>& remap);
    // The same with the use counts given by id (usesById[id], EntryCount + 1
    // values); they become the entries' use counts.
    void OrderByUse(const std::vector<uint32_t>& usesById, std::vector<int32_t>& remap);
    // Set by OrderByUse: entries from the front used twice or more.
    int32_t RepeatedCount() const { return repeatedCount_; }

    // The indexed entries (all but the duplicates read by LoadEntry) in
    // CompareSymbols order. Built on demand; valid until an entry is added
    // or the table is cleared (renumbering keeps it).
    const TkxSymbolList& SortedList();
    // FindSymbol on SortedList().
    bool FindSymbol(std::string_view probe, int32_t& index);

    // Stream form: a cardinal N, then N entries (Style, byte count, bytes).
    // LoadEntries clears the table first; entry i of the stream gets id i.
    // False when the stream ends early or holds a malformed number.
    bool LoadEntries(TStream& stream);
    // Reads one entry and appends it; id is its new id (0 when no entry was
    // appended). An entry whose text is present already keeps its id, is
    // reported as "duplicate symbol!" and is not indexed, so Intern keeps
    // giving the earlier id. Returns false when the stream ends inside the
    // entry (a text cut short is kept as far as it was read) or a number is
    // malformed.
    bool LoadEntry(TStream& stream, int32_t& id);
    int32_t LoadEntry(TStream& stream);
    // LoadEntries and LoadEntry over the size bytes at data, with the same
    // results and messages; used receives the number of bytes read.
    bool LoadEntries(const uint8_t* data, size_t size, size_t& used);
    bool LoadEntry(const uint8_t* data, size_t size, size_t& used, int32_t& id);
    // Appends an entry read whole from a stream form (hash: HashOf(text)),
    // as LoadEntry does, and answers its id.
    int32_t AddLoadedEntry(uint32_t style, std::string_view text, uint64_t hash);
    // AddLoadedEntry in two steps, for a reader that fetches index slots
    // ahead: AppendLoadedEntry appends the entry and answers its id at once;
    // IndexAppendedEntry (hash: HashOf its text) indexes it and reports a
    // duplicate. Appended entries are indexed in id order and before any
    // lookup.
    int32_t AppendLoadedEntry(uint32_t style, std::string_view text);
    void IndexAppendedEntry(int32_t id, uint64_t hash);
    // IndexAppendedEntry for the count entries appended from id first on,
    // in id order, with the index grown once for all of them.
    void IndexAppendedEntries(int32_t first, int32_t count);
    uint64_t HashOf(std::string_view text) const { return index_.Hash(text); }
    // Starts fetching what AddLoadedEntry of a text with this hash will read.
    void PrefetchEntry(uint64_t hash) const { index_.Prefetch(hash); }
    // Bytes of the index that lookups by text probe.
    size_t IndexBytes() const { return index_.SlotBytes(); }
    // Whether loaded entries repeat the text of an earlier entry (such
    // entries are not indexed, FindId gives the earlier one).
    bool HoldsDuplicates() const { return duplicateCount_ > 0; }

    // Writes count, then the entries 1..count; count must not exceed
    // EntryCount.
    bool StoreEntries(TStream& stream, int32_t count);
    // Writes one entry; "symbol ID <= 0" for an id of 0 or below.
    bool StoreEntry(TStream& stream, int32_t id);

private:
    // Clear's and Recycle's common part: no entries, no sorted list.
    void ForgetEntries();
    // TextView of an id outside 1..EntryCount.
    std::string_view TextViewOutside(int32_t id);
    TkxSymbol& Entry(int32_t id) const { return *arena_.At(entries_[static_cast<size_t>(id) - 1]); }
    // Gives the stored entry (its text already in place) the next id.
    int32_t AppendEntry(uint32_t ref, uint32_t style) {
        if (entries_.size() >= static_cast<size_t>(INT32_MAX)) ReportFull();
        entries_.push_back(ref);
        const int32_t id = EntryCount();
        if (style != 0) SetStyle(id, style);
        sortedValid_ = false;
        return id;
    }
    void SetStyle(int32_t id, uint32_t style);
    // Fails with EListError: no id is left.
    [[noreturn]] static void ReportFull();
    // Indexes a loaded entry (its text in place) and appends it; reports a
    // duplicate.
    int32_t IndexLoadedEntry(uint32_t ref, uint32_t style, uint64_t hash);
    // Room for the count entries of a stored table with bytesLeft bytes.
    void ReserveForLoad(uint32_t count, int64_t bytesLeft);
    // Renumbers by the use keys (uses << 32 | index into entries_) of every
    // entry, in entries_ order; the use counts and styles follow their
    // entries.
    void OrderByUseKeys(std::vector<uint64_t>& keys, std::vector<int32_t>& remap);
    void Report(TkxMessageLevel level, const char* text) { EmitMessage(this, level, text); }

    TkxSymbolArena arena_;
    std::vector<uint32_t> entries_;  // arena references in id order: id k at index k - 1
    // By id as entries_, empty until a use is counted.
    std::vector<uint32_t> uses_;
    // By id as entries_, up to the last entry loaded with a style other
    // than 0 (most tables have none).
    std::vector<uint32_t> styles_;
    TkxSymbolIndex index_{arena_, entries_};
    TkxSymbolList sorted_;
    bool sortedValid_ = false;
    int32_t repeatedCount_ = 0;
    int32_t duplicateCount_ = 0;
};

}  // namespace quiddoc

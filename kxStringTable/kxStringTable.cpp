/*
 * Stores each distinct text once in an arena and hands out ids from 1, with entries_ mapping an id
 * to its arena reference and index_ mapping a text back to its id. Interning and every loader
 * append through AppendEntry, which also invalidates the sorted list; loaded entries are then
 * indexed, and a repeated text is counted as a duplicate rather than indexed again. OrderByUse
 * sorts entries by use count and renumbers entries_, uses_, styles_ and the index together through
 * one remap. The stream and memory loaders read the form StoreEntries writes (style, byte count,
 * bytes) and bound every reservation and allocation by the bytes actually left.
 */
#include "kxStringTable/kxStringTable.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>

#include "kxStringTable/CopyBytes.h"
#include "platform/Exceptions.h"

namespace quiddoc {

namespace {
// Caps both the ids handed out and the byte count of a single text.
constexpr int32_t kMaxId = std::numeric_limits<int32_t>::max();
constexpr int64_t kMinEntryBytes = 2;  // an entry's two cardinals

// Reads up to count bytes, fewer only at the end of the stream.
int64_t ReadFully(TStream& stream, char* buffer, int64_t count) {
    int64_t done = 0;
    while (done < count) {
        const int64_t n = stream.Read(buffer + done, count - done);
        // A read answering 0 or less ends the loop, so a failing stream gives a short count
        // instead of spinning.
        if (n <= 0) break;
        done += n;
    }
    return done;
}

// Clamped at 0 so that a position past the end never gives a negative bound to the reservations
// and allocations that use it.
int64_t BytesLeft(TStream& stream) { return std::max<int64_t>(0, stream.Size() - stream.Position()); }
}  // namespace

TkxSymbolTable::TkxSymbolTable(TComponent* owner) : TDebugComponent(owner) {}

TkxSymbolTable::~TkxSymbolTable() = default;

void TkxSymbolTable::ReportFull() { throw EListError("string table is full"); }

int32_t TkxSymbolTable::Intern(std::string_view text) {
    // The empty text is never stored and needs no lookup; id 0 stands for it.
    if (text.empty()) return 0;
    if (text.size() > static_cast<size_t>(kMaxId)) throw EListError("text too long for the string table");
    bool added = false;
    // The lambda runs only when no equal text is indexed: it copies the text into the arena and
    // appends an entry with style 0, and the id it answers is what FindOrAdd stores and returns.
    return index_.FindOrAdd(
        text, index_.Hash(text),
        [&] {
            const uint32_t ref = arena_.Allocate(text.size());
            CopyBytes(arena_.At(ref)->Text(), text.data(), text.size());
            return AppendEntry(ref, 0);
        },
        added);
}

int32_t TkxSymbolTable::FindId(std::string_view text) const {
    if (text.empty()) return 0;
    const int32_t id = index_.Find(text, index_.Hash(text));
    // Find answers 0 for an absent text, and 0 already means the empty text, so absence is turned
    // into -1.
    return id != 0 ? id : -1;
}

std::string_view TkxSymbolTable::TextViewOutside(int32_t id) {
    // Id 0 and negative ids give the empty view silently; only a positive id past EntryCount
    // warns.
    if (id > 0) Report(mlWarning, "string ID not found");
    return {};
}

std::string TkxSymbolTable::TextOf(int32_t id) { return std::string(TextView(id)); }

// Leaves the arena and the index alone so that Clear and Recycle can each empty them their own
// way.
void TkxSymbolTable::ForgetEntries() {
    sorted_.Clear();
    sortedValid_ = false;
    entries_.clear();
    uses_.clear();
    styles_.clear();
    repeatedCount_ = 0;
    duplicateCount_ = 0;
}

void TkxSymbolTable::Recycle() {
    ForgetEntries();
    index_.Empty();
    arena_.Recycle();
}

void TkxSymbolTable::Clear() {
    ForgetEntries();
    index_.Clear();
    // clear() keeps capacity; shrink_to_fit is what lets Clear release the vectors' memory, unlike
    // Recycle.
    entries_.shrink_to_fit();
    uses_.shrink_to_fit();
    styles_.shrink_to_fit();
    arena_.Clear();
}


void TkxSymbolTable::SetStyle(int32_t id, uint32_t style) {
    // styles_ grows only up to the id being set, zero-filled, so SetStyle(5, 3) on an empty list
    // gives five values with the last one 3 and the gaps reading as style 0.
    if (styles_.size() < static_cast<size_t>(id)) styles_.resize(static_cast<size_t>(id), 0);
    styles_[static_cast<size_t>(id) - 1] = style;
}

void TkxSymbolTable::CountUse(int32_t id) {
    if (id <= 0 || id > EntryCount()) return;
    // uses_ is filled lazily, so it is grown to the full entry count whenever entries were added
    // since the last count.
    if (uses_.size() < entries_.size()) uses_.resize(entries_.size(), 0);
    ++uses_[static_cast<size_t>(id) - 1];
}

void TkxSymbolTable::ResetUses() { uses_.clear(); }

namespace {

// A key's high 32 bits are the use count, its low 32 bits the entry's position in entries_.
uint32_t UsesOfKey(uint64_t key) { return static_cast<uint32_t>(key >> 32); }

// Quicksort of use keys (uses << 32 | position) by uses, larger first, with
// the middle element as pivot. The pivot is tracked by index through the
// exchanges. Recursing into the smaller range and looping on the larger keeps
// the stack depth logarithmic; the ranges are disjoint, so the order in which
// they are sorted does not matter. Use counts follow the document, so a
// crafted document could drive the partitioning into quadratic time: past a
// depth of twice log2 of the count the rest of a range is heap-sorted
// instead (the order of equal counts is free there). Equal counts end up in
// an order that depends only on the sequence of counts, so a document saves
// to the same bytes every time.
void SortByUses(std::vector<uint64_t>& keys, int64_t low, int64_t high, int depthLeft) {
    const auto uses = [&keys](int64_t k) { return UsesOfKey(keys[static_cast<size_t>(k)]); };
    while (low < high) {
        // The depth budget is spent: the rest of this range is heap-sorted, and sort_heap with the
        // greater-than comparison leaves the counts descending.
        if (depthLeft-- == 0) {
            const auto moreUses = [](uint64_t a, uint64_t b) { return UsesOfKey(a) > UsesOfKey(b); };
            const auto first = keys.begin() + low;
            // high is inclusive, hence the + 1.
            const auto last = keys.begin() + high + 1;
            std::make_heap(first, last, moreUses);
            std::sort_heap(first, last, moreUses);
            return;
        }
        int64_t i = low;
        int64_t j = high;
        // When a swap moves the pivot, p follows it so later scans still compare against its
        // count. With counts [1,5,3], p = 1: the swap gives [5,1,3] and p moves to 0; sorting
        // [1,3] then gives [5,3,1].
        int64_t p = (low + high) / 2;
        do {
            while (uses(i) > uses(p)) ++i;
            while (uses(j) < uses(p)) --j;
            if (i <= j) {
                std::swap(keys[static_cast<size_t>(i)], keys[static_cast<size_t>(j)]);
                if (p == i) {
                    p = j;
                } else if (p == j) {
                    p = i;
                }
                ++i;
                --j;
            }
        } while (i <= j);
        // Recursing into the smaller side and looping on the larger keeps the recursion depth
        // logarithmic.
        if (j - low < high - i) {
            SortByUses(keys, low, j, depthLeft);
            low = i;
        } else {
            SortByUses(keys, i, high, depthLeft);
            high = j;
        }
    }
}

}  // namespace

void TkxSymbolTable::OrderByUse(std::vector<int32_t>& remap) {
    std::vector<uint64_t> keys(entries_.size());
    // The low 32 bits carry the entry's current position, so each sorted key still tells which
    // entry it came from.
    for (size_t k = 0; k < entries_.size(); ++k) keys[k] = uint64_t{UsesOf(static_cast<int32_t>(k) + 1)} << 32 | k;
    OrderByUseKeys(keys, remap);
}

void TkxSymbolTable::OrderByUse(const std::vector<uint32_t>& usesById, std::vector<int32_t>& remap) {
    std::vector<uint64_t> keys(entries_.size());
    for (size_t k = 0; k < entries_.size(); ++k) {
        // usesById is indexed by id, so position k reads usesById[k + 1]; ids past its end count
        // as 0 uses.
        const uint32_t uses = k + 1 < usesById.size() ? usesById[k + 1] : 0;
        keys[k] = uint64_t{uses} << 32 | k;
    }
    OrderByUseKeys(keys, remap);
}

void TkxSymbolTable::OrderByUseKeys(std::vector<uint64_t>& keys, std::vector<int32_t>& remap) {
    const int32_t count = EntryCount();
    // remap needs count + 1 slots so that remap[old id] is addressable; slot 0 is left as found.
    if (remap.size() < static_cast<size_t>(count) + 1) remap.resize(static_cast<size_t>(count) + 1, 0);
    // The budget is twice the bit width of the count: 1000 entries allow 20 levels of partitioning
    // before heap sorting. With no entries high is -1 and nothing is sorted.
    SortByUses(keys, 0, static_cast<int64_t>(count) - 1,
               2 * static_cast<int>(std::bit_width(static_cast<uint32_t>(count))));
    repeatedCount_ = 0;
    while (repeatedCount_ < count && UsesOfKey(keys[static_cast<size_t>(repeatedCount_)]) >= 2) ++repeatedCount_;
    std::vector<uint32_t> renumbered(entries_.size());
    // styles_ stays empty when no entry has a style; otherwise every position is filled from the
    // old styles.
    std::vector<uint32_t> renumberedStyles(styles_.empty() ? 0 : entries_.size(), 0);
    // uses_ takes the sorted counts at every position, so the counts given to the second
    // OrderByUse become the table's own.
    uses_.resize(entries_.size());
    for (int32_t k = 0; k < count; ++k) {
        const uint64_t key = keys[static_cast<size_t>(k)];
        const auto old = static_cast<uint32_t>(key);
        remap[old + 1] = k + 1;
        renumbered[static_cast<size_t>(k)] = entries_[old];
        uses_[static_cast<size_t>(k)] = UsesOfKey(key);
        // StyleOf still reads the old styles_ here, because the swap comes after the loop.
        if (!styles_.empty()) renumberedStyles[static_cast<size_t>(k)] = StyleOf(static_cast<int32_t>(old) + 1);
    }
    entries_.swap(renumbered);
    styles_.swap(renumberedStyles);
    // The arena references are unchanged; only the ids the index stores are rewritten through
    // remap.
    index_.Renumber(remap);
    // The entries did not move, so the sorted list stays valid.
}

const TkxSymbolList& TkxSymbolTable::SortedList() {
    if (!sortedValid_) {
        sorted_.Clear();
        sorted_.Reserve(static_cast<size_t>(index_.Count()));
        for (int32_t id = 1; id <= EntryCount(); ++id) {
            const TkxSymbol* entry = &Entry(id);
            const std::string_view text = entry->View();
            // Only entries the index maps back to their own id are listed, which leaves out loaded
            // duplicates whose text is indexed under an earlier id.
            if (index_.Find(text, index_.Hash(text)) == id) sorted_.Add(entry);
        }
        sorted_.SortByText();
        sortedValid_ = true;
    }
    return sorted_;
}

bool TkxSymbolTable::FindSymbol(std::string_view probe, int32_t& index) {
    return SortedList().FindSymbol(probe, index);
}

bool TkxSymbolTable::LoadEntries(TStream& stream) {
    // Clearing first makes the stream's entry i get id i.
    Clear();
    uint32_t count = 0;
    if (!ReadTableCardinal(stream, count)) {
        Report(mlFailure, "invalid string table entry");
        return false;
    }
    ReserveForLoad(count, BytesLeft(stream));
    for (uint32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        // Loading stops at the first bad entry; the entries read before it stay in the table.
        if (!LoadEntry(stream, id)) return false;
    }
    return true;
}

// Every entry takes at least two bytes, so a count beyond what the stream
// holds reserves no more than the stream can fill.
void TkxSymbolTable::ReserveForLoad(uint32_t count, int64_t bytesLeft) {
    // A count claiming four billion entries with 10 bytes left reserves room for 5.
    const auto expected = static_cast<size_t>(std::min<int64_t>(count, bytesLeft / kMinEntryBytes));
    entries_.reserve(expected);
    index_.Reserve(expected);
}

bool TkxSymbolTable::LoadEntries(const uint8_t* data, size_t size, size_t& used) {
    Clear();
    const uint8_t* p = data;
    const uint8_t* const end = data + size;
    uint32_t count = 0;
    if (!ReadMemoryCardinal(p, end, count)) {
        used = static_cast<size_t>(p - data);
        Report(mlFailure, "invalid string table entry");
        return false;
    }
    ReserveForLoad(count, end - p);
    // Entries are taken in batches: the index slots of a whole batch are
    // fetched before the first of them is filled.
    constexpr uint32_t kBatch = 16;
    struct TPending {
        uint32_t Style;
        std::string_view Text;
        uint64_t Hash;
    };
    TPending batch[kBatch];
    for (uint32_t left = count; left > 0;) {
        const uint32_t wanted = std::min(left, kBatch);
        uint32_t parsed = 0;
        const uint8_t* next = p;
        while (parsed < wanted) {
            uint32_t style = 0;
            uint32_t byteCount = 0;
            const uint8_t* q = next;
            // A malformed cardinal, a text running past the end, or one longer than kMaxId ends
            // the batch early; the entries parsed before it are still added.
            if (!ReadMemoryCardinal(q, end, style) || !ReadMemoryCardinal(q, end, byteCount) ||
                byteCount > static_cast<size_t>(end - q) || byteCount > static_cast<uint32_t>(kMaxId))
                break;
            const std::string_view text(reinterpret_cast<const char*>(q), byteCount);
            // The view points into the caller's bytes; AddLoadedEntry copies the text into the
            // arena, so data need only live during this call.
            batch[parsed] = {style, text, index_.Hash(text)};
            index_.Prefetch(batch[parsed].Hash);
            next = q + byteCount;
            ++parsed;
        }
        // Entries are added in id order, only after the whole batch's hashes were computed and
        // their slots prefetched.
        for (uint32_t k = 0; k < parsed; ++k) AddLoadedEntry(batch[k].Style, batch[k].Text, batch[k].Hash);
        p = next;
        left -= parsed;
        if (parsed < wanted) {
            // The entry at p is malformed or cut short: LoadEntry reports it.
            size_t entryBytes = 0;
            int32_t id = 0;
            // The bad entry is parsed again by the single-entry loader, which reports it and keeps
            // a cut-short text, and answers how many of its bytes count as read.
            LoadEntry(p, static_cast<size_t>(end - p), entryBytes, id);
            used = static_cast<size_t>(p - data) + entryBytes;
            return false;
        }
    }
    used = static_cast<size_t>(p - data);
    return true;
}

bool TkxSymbolTable::LoadEntry(const uint8_t* data, size_t size, size_t& used, int32_t& id) {
    id = 0;
    const uint8_t* p = data;
    const uint8_t* const end = data + size;
    uint32_t style = 0;
    uint32_t byteCount = 0;
    if (!ReadMemoryCardinal(p, end, style) || !ReadMemoryCardinal(p, end, byteCount)) {
        used = static_cast<size_t>(p - data);
        Report(mlFailure, "invalid string table entry");
        return false;
    }
    // The text is clamped to the bytes present: a byte count of 10 with 4 bytes left appends a
    // 4-byte entry, sets used past those 4 bytes and answers false.
    const int64_t got = std::min<int64_t>({byteCount, end - p, kMaxId});
    const std::string_view text(reinterpret_cast<const char*>(p), static_cast<size_t>(got));
    id = AddLoadedEntry(style, text, index_.Hash(text));
    used = static_cast<size_t>(p - data + got);
    if (got < static_cast<int64_t>(byteCount)) {
        Report(mlFailure, "string table entry truncated");
        return false;
    }
    return true;
}

int32_t TkxSymbolTable::AddLoadedEntry(uint32_t style, std::string_view text, uint64_t hash) {
    const int32_t id = AppendLoadedEntry(style, text);
    IndexAppendedEntry(id, hash);
    return id;
}

int32_t TkxSymbolTable::AppendLoadedEntry(uint32_t style, std::string_view text) {
    const uint32_t ref = arena_.Allocate(text.size());
    // The copy is skipped for an empty text, whose view may carry a null data pointer.
    if (!text.empty()) std::memcpy(arena_.At(ref)->Text(), text.data(), text.size());
    return AppendEntry(ref, style);
}

int32_t TkxSymbolTable::IndexLoadedEntry(uint32_t ref, uint32_t style, uint64_t hash) {
    const int32_t id = AppendEntry(ref, style);
    IndexAppendedEntry(id, hash);
    return id;
}

void TkxSymbolTable::IndexAppendedEntry(int32_t id, uint64_t hash) {
    // A duplicate is left out of the index, so lookups keep finding the
    // earlier entry.
    bool added = false;
    // added stays false when an equal text is already indexed, and then the index keeps the
    // earlier id.
    index_.FindOrAdd(Entry(id).View(), hash, [id] { return id; }, added);
    if (!added) {
        ++duplicateCount_;
        Report(mlFailure, "duplicate symbol!");
    }
}

void TkxSymbolTable::IndexAppendedEntries(int32_t first, int32_t count) {
    index_.Reserve(entries_.size());
    // The texts are hashed in id order, each slot fetched this many entries
    // before it is filled.
    constexpr int32_t kAhead = 16;
    uint64_t hashes[kAhead];
    // Iteration k hashes entry k and indexes entry k - kAhead, so the hash ring holds kAhead
    // hashes in flight; the last kAhead iterations only drain it. With count 3, entries
    // first..first+2 are indexed at k = 16..18.
    for (int32_t k = 0; k < count + kAhead; ++k) {
        // This indexing comes before the hash of entry k overwrites the same ring slot.
        if (k >= kAhead) IndexAppendedEntry(first + k - kAhead, hashes[k % kAhead]);
        if (k < count) {
            const uint64_t hash = index_.Hash(Entry(first + k).View());
            index_.Prefetch(hash);
            hashes[k % kAhead] = hash;
        }
    }
}

bool TkxSymbolTable::LoadEntry(TStream& stream, int32_t& id) {
    id = 0;
    uint32_t style = 0;
    uint32_t byteCount = 0;
    if (!ReadTableCardinal(stream, style) || !ReadTableCardinal(stream, byteCount)) {
        Report(mlFailure, "invalid string table entry");
        return false;
    }
    // Never more room than the stream can still deliver.
    const int64_t wanted = std::min<int64_t>({byteCount, BytesLeft(stream), kMaxId});
    const uint32_t ref = arena_.Allocate(static_cast<size_t>(wanted));
    TkxSymbol* entry = arena_.At(ref);
    const int64_t got = ReadFully(stream, entry->Text(), wanted);
    // The allocation just made is trimmed to the bytes actually read, so the entry's length
    // matches its text.
    arena_.ShrinkLatest(ref, static_cast<size_t>(got));
    // The hash is taken from the text as stored, after reading, so a cut-short text is indexed
    // under what was read.
    id = IndexLoadedEntry(ref, style, index_.Hash(entry->View()));
    if (got < static_cast<int64_t>(byteCount)) {
        Report(mlFailure, "string table entry truncated");
        return false;
    }
    return true;
}

// Drops the success flag; the id is 0 only when no entry was appended.
int32_t TkxSymbolTable::LoadEntry(TStream& stream) {
    int32_t id = 0;
    LoadEntry(stream, id);
    return id;
}

bool TkxSymbolTable::StoreEntries(TStream& stream, int32_t count) {
    // A count of 0 writes just the cardinal 0.
    if (count < 0 || count > EntryCount()) {
        Report(mlFailure, "string ID not found");
        return false;
    }
    WriteTableCardinal(stream, static_cast<uint32_t>(count));
    // Entries go out in id order, so loading them back gives each the same id.
    for (int32_t id = 1; id <= count; ++id) StoreEntry(stream, id);
    return true;
}

bool TkxSymbolTable::StoreEntry(TStream& stream, int32_t id) {
    if (id <= 0) {
        Report(mlFailure, "symbol ID <= 0");
        return false;
    }
    const TkxSymbol* entry = Symbol(id);
    if (entry == nullptr) {
        Report(mlFailure, "string ID not found");
        return false;
    }
    // Style, byte count, then bytes: the order both LoadEntry forms read.
    WriteTableCardinal(stream, StyleOf(id));
    WriteTableCardinal(stream, static_cast<uint32_t>(entry->ByteCount));
    WriteTableText(stream, entry->View());
    return true;
}

}  // namespace quiddoc

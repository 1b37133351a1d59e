// A run of node records read ahead as wholes (RecordScan.h) before any of
// them is applied, so that the index slots of their inline entries are
// fetched while the records before them are still being turned into nodes.
#pragma once

#include <cstdint>

#include "binxml/RecordFields.h"
#include "binxml/RecordLayout.h"
#include "binxml/RecordScan.h"

namespace quiddoc {

class TkxSymbolTable;

struct TkxScannedRecord {
    const uint8_t* Start = nullptr;
    int32_t EntryCountBefore = 0;  // the table's entries the record was checked against
    uint32_t Kind = 0;
    TkxRecordLayout Layout = TkxRecordLayout::End;
    TkxRecordFields Fields;
    const uint8_t* End = nullptr;  // after the record
    int InlineCount = 0;
    // Id points into Fields.
    TkxRecordScan::TInlineEntry Inline[TkxRecordScan::kMaxInlineEntries];
    uint64_t Hashes[TkxRecordScan::kMaxInlineEntries];
};

class TkxRecordBatch {
public:
    static constexpr int kCapacity = 64;

    TkxRecordBatch() = default;
    TkxRecordBatch(const TkxRecordBatch&) = delete;
    TkxRecordBatch& operator=(const TkxRecordBatch&) = delete;

    // Reads ahead from data: whole records of a known kind, up to and
    // including an end record, stopping before a record that is not whole
    // (which then has to be read step by step). Each record's string ids are
    // checked against the table's entries plus the inline entries of the
    // records before it, as if those had been applied.
    void Fill(const uint8_t* data, const uint8_t* end, const TkxSymbolTable& table);

    bool Empty() const { return next_ == count_; }
    TkxScannedRecord& Front() { return records_[next_]; }
    void Pop() { ++next_; }
    void Clear() { next_ = count_ = 0; }

private:
    TkxScannedRecord records_[kCapacity];
    int next_ = 0;
    int count_ = 0;
};

}  // namespace quiddoc

/*
 * Scans records one after another from data without changing the table. Each record is checked
 * against the table's entry count, grown by the inline entries of the records scanned before it.
 * For every inline entry it hashes the text and prefetches the index slot. It stops at kCapacity,
 * at the first record that scans badly or has no known layout or node class, or right after an end
 * record.
 */
#include "binxml/RecordBatch.h"

#include "kxStringTable/kxStringTable.h"
#include "quiddoc/NodeClasses.h"

namespace quiddoc {

void TkxRecordBatch::Fill(const uint8_t* data, const uint8_t* end, const TkxSymbolTable& table) {
    Clear();
    int32_t entryCount = table.EntryCount();
    while (count_ < kCapacity) {
        TkxScannedRecord& record = records_[count_];
        record.Start = data;
        record.EntryCountBefore = entryCount;
        TkxRecordScan scan(data, end, entryCount);
        record.Kind = scan.Cardinal();
        record.Layout = RecordLayoutOfKind(record.Kind);
        // A rejected record is not counted, since count_ only rises below, so the reader takes it
        // up again step by step from record.Start.
        if (!scan.Ok() || record.Layout == TkxRecordLayout::Unknown) return;
        record.Fields = TkxRecordFields();
        if (record.Layout != TkxRecordLayout::End) {
            ReadRecordFieldsFrom(scan, record.Layout, record.Fields);
            if (!scan.Ok() || !NodeClassOfKind(static_cast<TkxNodeKind>(record.Kind))) return;
        }
        record.End = scan.Here();
        record.InlineCount = scan.InlineCount();
        for (int k = 0; k < record.InlineCount; ++k) {
            record.Inline[k] = scan.InlineEntry(k);
            record.Hashes[k] = table.HashOf(record.Inline[k].Text);
            table.PrefetchEntry(record.Hashes[k]);
        }
        // Later records may refer to these entries' ids, so the count they are checked against
        // grows now.
        entryCount += record.InlineCount;
        data = record.End;
        ++count_;
        if (record.Layout == TkxRecordLayout::End) return;
    }
}

}  // namespace quiddoc

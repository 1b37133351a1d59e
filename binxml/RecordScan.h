// One node record read from memory as a whole before anything is changed:
// its plain fields, the ids it refers to and the entries that stand inline.
// Anything short of a complete, well-formed record is only flagged, so that
// the caller can read it again step by step with full reporting.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "kxStringTable/Cardinal.h"

namespace quiddoc {

class TkxRecordScan {
public:
    // A string table entry of the record, to be appended once the record is
    // known to be whole; Id is the field that receives its id.
    struct TInlineEntry {
        int32_t* Id;
        uint32_t Style;
        std::string_view Text;
    };
    static constexpr int kMaxInlineEntries = 4;  // string fields of a record

    // entryCount: the entries of the string table before this record.
    TkxRecordScan(const uint8_t* data, const uint8_t* end, int32_t entryCount)
        : p_(data), end_(end), entryCount_(entryCount) {}

    uint32_t Cardinal() {
        uint32_t value = 0;
        if (!ReadMemoryCardinal(p_, end_, value)) Fail();
        return value;
    }

    // A reference k + 1 to an id k the table holds by then, or 0 and an
    // entry whose text lies completely in the bytes.
    void StringRef(int32_t& id) {
        const uint32_t reference = Cardinal();
        const int32_t held = entryCount_ + inlineCount_;
        if (reference != 0) {
            id = static_cast<int32_t>(reference - 1);
            if (reference - 1 > static_cast<uint32_t>(held)) Fail();
            return;
        }
        const uint32_t style = Cardinal();
        const uint32_t byteCount = Cardinal();
        constexpr uint32_t kMaxId = std::numeric_limits<int32_t>::max();
        if (!ok_ || byteCount > static_cast<size_t>(end_ - p_) || byteCount > kMaxId ||
            static_cast<uint32_t>(held) == kMaxId) {
            Fail();
            return;
        }
        inline_[inlineCount_++] = {&id, style, {reinterpret_cast<const char*>(p_), byteCount}};
        p_ += byteCount;
    }

    bool Ok() const { return ok_; }
    // After the bytes read.
    const uint8_t* Here() const { return p_; }
    int InlineCount() const { return inlineCount_; }
    const TInlineEntry& InlineEntry(int index) const { return inline_[index]; }

private:
    void Fail() {
        ok_ = false;
        p_ = end_;  // every further read fails
    }

    const uint8_t* p_;
    const uint8_t* end_;
    int32_t entryCount_;
    int inlineCount_ = 0;
    bool ok_ = true;
    TInlineEntry inline_[kMaxInlineEntries];
};

}  // namespace quiddoc

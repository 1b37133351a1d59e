// TkxContainerHead: a container's head count, value index and closing style
// in 32 bits. The style takes two bits; a head count below 2^15 - 1 and a
// value index below 2^15 - 1 take fifteen bits each. A container given a
// larger (or negative) head count or a larger value index keeps both in a
// side table under the address of its word from then on, and the head
// count's bits mark it so.
#pragma once

#include <cstddef>
#include <cstdint>

#include "quiddoc/Options.h"

namespace quiddoc {

class TkxContainerHead {
public:
    // The largest value index that is kept; far more than the sub-nodes that
    // fit in memory. An index outside -1..kMaxValueIndex is kept as -1.
    static constexpr int32_t kMaxValueIndex = (int32_t{1} << 30) - 2;

    TkxContainerHead() = default;
    TkxContainerHead(const TkxContainerHead&) = delete;
    TkxContainerHead& operator=(const TkxContainerHead&) = delete;
    ~TkxContainerHead() {
        if (InTable()) ForgetTableEntry();
    }

    int32_t HeadCount() const { return InTable() ? TableEntry().HeadCount : static_cast<int32_t>(Field(kHeadShift)); }
    void SetHeadCount(int32_t count) {
        if (!InTable() && count >= 0 && static_cast<uint32_t>(count) < kInTable)
            word_ = WithField(kHeadShift, static_cast<uint32_t>(count));
        else
            SetInTable(count, ValuePlusOne());
    }
    // SetHeadCount(HeadCount() + 1); in place while the count stays in the
    // word.
    void CountOneMoreHeadNode() {
        if (Field(kHeadShift) < kInTable - 1)
            word_ += uint32_t{1} << kHeadShift;
        else
            SetHeadCount(HeadCount() + 1);
    }
    int32_t ValueIndex() const { return static_cast<int32_t>(ValuePlusOne()) - 1; }
    void SetValueIndex(int32_t index) {
        const uint32_t plusOne = index >= -1 && index <= kMaxValueIndex ? static_cast<uint32_t>(index + 1) : 0;
        if (!InTable() && plusOne <= kFieldMask)
            word_ = WithField(kValueShift, plusOne);
        else
            SetInTable(HeadCount(), plusOne);
    }
    // Containers whose fields are in the table now.
    static size_t TableEntryCount() noexcept;
    // Forgets the table entries of every word for which stale(context, word)
    // holds: containers that went without their destructors.
    static void ForgetTableEntriesWhere(bool (*stale)(const void* context, const void* word),
                                        const void* context) noexcept;
    // A value outside csUnset, csEndTag and csSelfClose is kept as csUnset.
    TkxClosingStyle ClosingStyle() const { return static_cast<TkxClosingStyle>(word_ & kStyleMask); }
    void SetClosingStyle(TkxClosingStyle style) {
        word_ = (word_ & ~kStyleMask) | (style <= csSelfClose ? style : csUnset);
    }

private:
    struct TTableEntry {
        int32_t HeadCount;
        uint32_t ValuePlusOne;
    };

    static constexpr uint32_t kStyleMask = 3;
    static constexpr unsigned kHeadShift = 2;
    static constexpr unsigned kValueShift = 17;
    static constexpr uint32_t kFieldMask = (uint32_t{1} << 15) - 1;
    // The head count's bits of a container whose fields are in the table.
    static constexpr uint32_t kInTable = kFieldMask;
    static_assert(csSelfClose <= kStyleMask && kValueShift + 15 == 32);

    uint32_t Field(unsigned shift) const { return (word_ >> shift) & kFieldMask; }
    uint32_t WithField(unsigned shift, uint32_t value) const {
        return (word_ & ~(kFieldMask << shift)) | (value << shift);
    }
    bool InTable() const { return Field(kHeadShift) == kInTable; }
    uint32_t ValuePlusOne() const { return InTable() ? TableEntry().ValuePlusOne : Field(kValueShift); }

    TTableEntry TableEntry() const;
    void SetInTable(int32_t headCount, uint32_t valuePlusOne);
    void ForgetTableEntry() const noexcept;

    uint32_t word_ = 0;  // head count 0, no value node, csUnset
};

}  // namespace quiddoc

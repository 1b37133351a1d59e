// The sub-node count that the last element of each name was closed with,
// remembered while a source is read: a document repeats its element shapes,
// so a new element's list can be made at that size at once instead of
// growing step by step and being cut to size at its end tag. A hint only
// sizes an array; a wrong or stale one (the string table may be packed while
// a stream is read) costs one more move, nothing else.
#pragma once

#include <cstdint>

namespace quiddoc {

class TkxListSizeHints {
public:
    // The count noted for the name, 0 when none is known.
    int32_t For(int32_t nameId) const {
        const TEntry& entry = entries_[static_cast<uint32_t>(nameId) & kMask];
        return entry.NameId == nameId ? entry.Count : 0;
    }
    void Note(int32_t nameId, int32_t count) { entries_[static_cast<uint32_t>(nameId) & kMask] = {nameId, count}; }

private:
    struct TEntry {
        int32_t NameId = 0;
        int32_t Count = 0;
    };
    // Names share a slot by their low id bits; a later name takes it over.
    static constexpr uint32_t kSlots = 256;
    static constexpr uint32_t kMask = kSlots - 1;

    TEntry entries_[kSlots];
};

}  // namespace quiddoc

// The reference of a node to the node that holds it, with the node's owner
// store (TkxOwnerStore) in its two low bits. The parent is a near reference
// (NearNodeRef.h): nothing marks no parent, and a parent too far away for it
// is kept in the side table of far references. Reads and writes as a plain
// node pointer; a write keeps the store.
#pragma once

#include <cstdint>

#include "quiddoc/NearNodeRef.h"
#include "quiddoc/NodeOwnerStore.h"

namespace quiddoc {

class TXmlNode;

class TkxParentLink {
public:
    TkxParentLink() = default;
    TkxParentLink(const TkxParentLink&) = delete;
    TkxParentLink& operator=(const TkxParentLink&) = delete;
    ~TkxParentLink() {
        if (IsFar()) internal::ForgetFarRefAt(this);
    }

    operator TXmlNode*() const {
        const uint32_t near = bits_ & ~kStoreMask;
        if (internal::IsReservedNearRef(near)) [[unlikely]]
            return near == kFar ? internal::FarRefAt(this) : nullptr;
        return internal::DecodeNearRef(this, near);
    }
    TXmlNode* operator->() const { return *this; }
    TkxParentLink& operator=(TXmlNode* parent) {
        const uint32_t store = bits_ & kStoreMask;
        uint32_t near;
        if (!parent || internal::EncodeNearRef(this, parent, near)) {
            if (IsFar()) internal::ForgetFarRefAt(this);
            bits_ = (parent ? near : kNone) | store;
        } else {
            internal::SetFarRefAt(this, parent);
            bits_ = kFar | store;
        }
        return *this;
    }

    TkxOwnerStore Store() const { return static_cast<TkxOwnerStore>(bits_ & kStoreMask); }
    void SetStore(TkxOwnerStore store) { bits_ = (bits_ & ~kStoreMask) | static_cast<uint32_t>(store); }

private:
    static constexpr uint32_t kStoreMask = internal::kNearRefFreeBits;
    // The two values that no near reference takes (IsReservedNearRef).
    static constexpr uint32_t kNone = 0;
    static constexpr uint32_t kFar = uint32_t{1} << 31;

    bool IsFar() const { return (bits_ & ~kStoreMask) == kFar; }

    uint32_t bits_ = 0;
};

}  // namespace quiddoc

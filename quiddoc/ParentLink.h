// The reference of a node to the node that holds it, with the node's owner
// store (TkxOwnerStore) in its two low bits: nodes are aligned to at least 8
// bytes, so those bits of a node address are always zero. Reads and writes
// as a plain node pointer; a write keeps the store.
#pragma once

#include <cstdint>

#include "quiddoc/NodeOwnerStore.h"

namespace quiddoc {

class TXmlNode;

class TkxParentLink {
public:
    TkxParentLink() = default;
    TkxParentLink(const TkxParentLink&) = delete;
    TkxParentLink& operator=(const TkxParentLink&) = delete;

    operator TXmlNode*() const { return reinterpret_cast<TXmlNode*>(bits_ & ~kStoreMask); }
    TXmlNode* operator->() const { return *this; }
    TkxParentLink& operator=(TXmlNode* parent) {
        bits_ = reinterpret_cast<uintptr_t>(parent) | (bits_ & kStoreMask);
        return *this;
    }

    TkxOwnerStore Store() const { return static_cast<TkxOwnerStore>(bits_ & kStoreMask); }
    void SetStore(TkxOwnerStore store) { bits_ = (bits_ & ~kStoreMask) | static_cast<uintptr_t>(store); }

private:
    static constexpr uintptr_t kStoreMask = 3;

    uintptr_t bits_ = 0;
};

}  // namespace quiddoc

// Class questions about a node ("is it a container?", "is it exactly a
// TkxElement?") answered from a small cache keyed by the node's dynamic type.
// The answers are those of dynamic_cast and typeid for every class, classes
// derived outside the library included; each class pays the casts once.
//
// The stock traits (kStockNodeTraits) open the fast paths that read a node's
// fields directly. With the environment variable QUIDDOC_REFERENCE_PATHS=1
// set when the process starts, no class has them, so every one of those
// paths takes its reference branch through the virtual operations, and the
// writer writes piece by piece into every stream: a test and debugging aid
// that runs the same suites over both.
#pragma once

#include <atomic>
#include <cstdint>
#include <typeinfo>

#include "quiddoc/XmlNode.h"

namespace quiddoc {

enum TkxNodeTrait : uint32_t {
    ntContainer = 1u << 0,   // derives from TkxContainerNode
    ntElement = 1u << 1,     // derives from TkxElement
    ntCharData = 1u << 2,    // derives from TkxCharData
    ntWhiteSpace = 1u << 3,  // derives from TkxWhiteSpace
    ntCData = 1u << 4,       // derives from TkxCData
    ntQuotedText = 1u << 5,  // derives from TkxQuotedText
    // Exactly these classes, so their writers and accessors are known.
    ntExactElement = 1u << 6,
    ntExactAttribute = 1u << 7,
    // Exactly TkxCharData, TkxWhiteSpace or TkxQuotedText: the stored text
    // is written and read through TkxCharData's own operations.
    ntStockText = 1u << 8,
    // One of the library's own node classes (none derived outside it): its
    // destructor frees nothing but the node's sub-node list or an attribute's value literal.
    ntLibraryClass = 1u << 9,
    // Exactly TkxElement, like ntExactElement but not a stock trait: it
    // holds with the reference paths forced too. The writer opens such an
    // element itself rather than calling WriteTo (its WriteTo is the
    // writer's own form), so the depth of a tree never deepens the call
    // stack; the stream reader tells its elements apart by it.
    ntExactElementAlways = 1u << 10,
};

// The traits that only the fast paths ask for.
constexpr uint32_t kStockNodeTraits = ntExactElement | ntExactAttribute | ntStockText | ntLibraryClass;

// True when QUIDDOC_REFERENCE_PATHS=1 was set at start-up: NodeTraits then
// answers none of kStockNodeTraits.
bool ReferencePathsForced();

namespace node_traits_detail {

struct TTraitRecord {
    const std::type_info* Type;
    uint32_t Traits;
};

constexpr unsigned kCacheSlots = 64;
extern std::atomic<const TTraitRecord*> Cache[kCacheSlots];

// The classes nearly every node of a document belongs to (listed in
// FixedSlotOf) have slots of their own, compared by type alone before the
// cache is hashed. A slot not filled yet holds a record whose type is none.
constexpr unsigned kFixedSlots = 4;
extern std::atomic<const TTraitRecord*> FixedSlots[kFixedSlots];

// The fixed slot of type, or -1 (ClassTraits.cpp). Types are told apart by
// address, as in the cache: another module's copy of a class's type takes
// the cache.
int FixedSlotOf(const std::type_info& type);

inline unsigned SlotOf(const std::type_info* type) {
    const auto address = reinterpret_cast<uintptr_t>(type);
    return static_cast<unsigned>((address >> 4) ^ (address >> 10)) & (kCacheSlots - 1);
}

// The traits of node's class, by casts (ClassTraits.cpp), whatever the switch.
uint32_t TraitsByCasts(const TXmlNode& node);
// Works the traits out with casts, caches and answers them.
uint32_t ComputeTraits(const TXmlNode& node, const std::type_info* type);

}  // namespace node_traits_detail

// The traits of node's class; 0 for nullptr.
inline uint32_t NodeTraits(const TXmlNode* node) {
    if (!node) return 0;
    using namespace node_traits_detail;
    const std::type_info* type = &typeid(*node);
    // Written out: a loop over the slots is not unrolled.
    static_assert(kFixedSlots == 4);
    const TTraitRecord* fixed;
    if ((fixed = FixedSlots[0].load(std::memory_order_acquire))->Type == type ||
        (fixed = FixedSlots[1].load(std::memory_order_acquire))->Type == type ||
        (fixed = FixedSlots[2].load(std::memory_order_acquire))->Type == type ||
        (fixed = FixedSlots[3].load(std::memory_order_acquire))->Type == type)
        return fixed->Traits;
    const TTraitRecord* record = Cache[SlotOf(type)].load(std::memory_order_acquire);
    if (record && record->Type == type) return record->Traits;
    return ComputeTraits(*node, type);
}

inline bool HasNodeTrait(const TXmlNode* node, uint32_t trait) { return (NodeTraits(node) & trait) != 0; }

}  // namespace quiddoc

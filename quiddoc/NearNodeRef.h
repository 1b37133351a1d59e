// A node reference in 32 bits: the node's distance from the word that holds
// the reference, in 2-byte steps. Nodes and the words are 8-byte aligned, so
// the two low bits of a near reference are zero and left to the holder. A
// node further than 4 GiB away (a node on the stack under one in an arena,
// arenas far apart) is kept in a side table under the word's address, and
// the holder marks the word as far.
#pragma once

#include <cstdint>

namespace quiddoc {

class TXmlNode;

namespace internal {

// The two bits a near reference leaves to its holder.
constexpr uint32_t kNearRefFreeBits = 3;

// The reference to target stored at word, in near; false when target lies
// too far for it (or at word itself, which no node does). The two values
// whose doubled bits are zero, 0 and 2^31, are never near references.
inline bool EncodeNearRef(const void* word, const TXmlNode* target, uint32_t& near) {
    const intptr_t distance = reinterpret_cast<intptr_t>(target) - reinterpret_cast<intptr_t>(word);
    const intptr_t half = distance >> 1;
    near = static_cast<uint32_t>(half);
    return (distance & 7) == 0 && half == static_cast<int32_t>(near) && (near << 1) != 0;
}
// Whether a word holding a near reference holds one of the two values that
// EncodeNearRef never gives (free bits cleared).
inline bool IsReservedNearRef(uint32_t near) { return (near << 1) == 0; }
// The node of a near reference stored at word (its free bits cleared).
inline TXmlNode* DecodeNearRef(const void* word, uint32_t near) {
    return reinterpret_cast<TXmlNode*>(reinterpret_cast<intptr_t>(word) +
                                       intptr_t{static_cast<int32_t>(near)} * 2);
}

// The side table of far references, by the address of their word.
TXmlNode* FarRefAt(const void* word) noexcept;
void SetFarRefAt(const void* word, TXmlNode* target);
void ForgetFarRefAt(const void* word) noexcept;
// Forgets the far references of every word for which stale(context, word)
// holds: words that went without their holders' destructors.
void ForgetFarRefsWhere(bool (*stale)(const void* context, const void* word), const void* context) noexcept;

}  // namespace internal
}  // namespace quiddoc

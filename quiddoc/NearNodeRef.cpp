/*
 * Keeps far node references in one process-wide locked map keyed by the address of the word that
 * holds each reference; reads, stores and erasures, singly or by a predicate over word addresses,
 * all go through FarRefs.
 */
#include "quiddoc/NearNodeRef.h"

#include "quiddoc/LockedAddressMap.h"

namespace quiddoc::internal {

namespace {

TkxLockedAddressMap<TXmlNode*>& FarRefs() {
    // Never destroyed: nodes outside the arenas may go during exit.
    static auto* refs = new TkxLockedAddressMap<TXmlNode*>;
    return *refs;
}

}  // namespace

// A word with no entry reads as nullptr.
TXmlNode* FarRefAt(const void* word) noexcept { return FarRefs().Find(word).value_or(nullptr); }
void SetFarRefAt(const void* word, TXmlNode* target) { FarRefs().Set(word, target); }
void ForgetFarRefAt(const void* word) noexcept { FarRefs().Erase(word); }
void ForgetFarRefsWhere(bool (*stale)(const void* context, const void* word), const void* context) noexcept {
    FarRefs().EraseWhere([&](const void* word) { return stale(context, word); });
}

}  // namespace quiddoc::internal

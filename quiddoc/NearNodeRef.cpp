#include "quiddoc/NearNodeRef.h"

#include <mutex>
#include <unordered_map>

namespace quiddoc::internal {

namespace {

struct TFarRefs {
    std::mutex Lock;
    std::unordered_map<const void*, TXmlNode*> Targets;
};

TFarRefs& FarRefs() {
    // Never destroyed: nodes outside the arenas may go during exit.
    static TFarRefs* refs = new TFarRefs;
    return *refs;
}

}  // namespace

TXmlNode* FarRefAt(const void* word) noexcept {
    TFarRefs& refs = FarRefs();
    std::lock_guard lock(refs.Lock);
    const auto found = refs.Targets.find(word);
    return found == refs.Targets.end() ? nullptr : found->second;
}

void SetFarRefAt(const void* word, TXmlNode* target) {
    TFarRefs& refs = FarRefs();
    std::lock_guard lock(refs.Lock);
    refs.Targets.insert_or_assign(word, target);
}

void ForgetFarRefAt(const void* word) noexcept {
    TFarRefs& refs = FarRefs();
    std::lock_guard lock(refs.Lock);
    refs.Targets.erase(word);
}

}  // namespace quiddoc::internal

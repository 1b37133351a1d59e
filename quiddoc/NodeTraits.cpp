#include "quiddoc/NodeTraits.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace quiddoc {

namespace node_traits_detail {

std::atomic<const TTraitRecord*> Cache[kCacheSlots];

namespace {

constexpr TTraitRecord kNoClass = {nullptr, 0};

}  // namespace

std::atomic<const TTraitRecord*> FixedSlots[kFixedSlots] = {&kNoClass, &kNoClass, &kNoClass, &kNoClass};

namespace {

// One record per class met, kept for the life of the process (there are as
// many as there are node classes), so a cached pointer never dangles.
std::mutex registryLock;
std::vector<std::unique_ptr<TTraitRecord>>& Registry() {
    static auto* registry = new std::vector<std::unique_ptr<TTraitRecord>>();
    return *registry;
}

}  // namespace

uint32_t ComputeTraits(const TXmlNode& node, const std::type_info* type) {
    const TTraitRecord* record = nullptr;
    {
        std::lock_guard<std::mutex> guard(registryLock);
        for (const auto& known : Registry())
            if (known->Type == type) record = known.get();
        if (!record) {
            const uint32_t traits = TraitsByCasts(node);
            Registry().push_back(std::make_unique<TTraitRecord>(
                TTraitRecord{type, ReferencePathsForced() ? traits & ~kStockNodeTraits : traits}));
            record = Registry().back().get();
        }
    }
    if (const int fixed = FixedSlotOf(*type); fixed >= 0)
        FixedSlots[fixed].store(record, std::memory_order_release);
    else
        Cache[SlotOf(type)].store(record, std::memory_order_release);
    return record->Traits;
}

}  // namespace node_traits_detail

bool ReferencePathsForced() {
    static const bool forced = [] {
        const char* value = std::getenv("QUIDDOC_REFERENCE_PATHS");
        return value && std::strcmp(value, "1") == 0;
    }();
    return forced;
}

namespace {

// Read while the program starts, so a later change of the environment
// cannot mix the paths within one run.
[[maybe_unused]] const bool referencePathsReadAtStartUp = ReferencePathsForced();

}  // namespace

}  // namespace quiddoc

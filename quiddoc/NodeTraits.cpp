#include "quiddoc/NodeTraits.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "quiddoc/Attribute.h"
#include "quiddoc/DtdNodes.h"
#include "quiddoc/Element.h"
#include "quiddoc/MarkupNodes.h"
#include "quiddoc/TextNodes.h"

namespace quiddoc {

namespace node_traits_detail {

std::atomic<const TTraitRecord*> Cache[kCacheSlots];

namespace {

uint32_t TraitsByCasts(const TXmlNode& node) {
    const std::type_info& type = typeid(node);
    uint32_t traits = 0;
    if (dynamic_cast<const TkxContainerNode*>(&node)) traits |= ntContainer;
    if (dynamic_cast<const TkxElement*>(&node)) traits |= ntElement;
    if (dynamic_cast<const TkxCharData*>(&node)) traits |= ntCharData;
    if (dynamic_cast<const TkxWhiteSpace*>(&node)) traits |= ntWhiteSpace;
    if (dynamic_cast<const TkxCData*>(&node)) traits |= ntCData;
    if (dynamic_cast<const TkxQuotedText*>(&node)) traits |= ntQuotedText;
    if (type == typeid(TkxElement)) traits |= ntExactElement;
    if (type == typeid(TkxAttribute)) traits |= ntExactAttribute;
    if (type == typeid(TkxCharData) || type == typeid(TkxWhiteSpace) || type == typeid(TkxQuotedText))
        traits |= ntStockText;
    static const std::type_info* const libraryClasses[] = {
        &typeid(TkxAttribute),  &typeid(TkxContainerNode), &typeid(TkxDocType),      &typeid(TkxDtdElement),
        &typeid(TkxDtdAttList), &typeid(TkxDtdEntity),     &typeid(TkxDtdNotation),  &typeid(TkxElement),
        &typeid(TkxDeclaration), &typeid(TkxStyleSheet),   &typeid(TkxComment),      &typeid(TkxCData),
        &typeid(TkxConditionalSection), &typeid(TkxInstruction), &typeid(TkxCharData), &typeid(TkxWhiteSpace),
        &typeid(TkxQuotedText),
    };
    for (const std::type_info* library : libraryClasses)
        if (type == *library) traits |= ntLibraryClass;
    if (type == typeid(TkxElement)) traits |= ntWrittenAsElement;
    return ReferencePathsForced() ? traits & ~kStockNodeTraits : traits;
}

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
            Registry().push_back(std::make_unique<TTraitRecord>(TTraitRecord{type, TraitsByCasts(node)}));
            record = Registry().back().get();
        }
    }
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

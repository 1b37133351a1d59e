// FitsRecordLayout remembered per kind for the dynamic class last seen with
// it: a document's nodes of one kind are nearly always of one class, so the
// class test runs about once per kind instead of once per node.
#pragma once

#include <array>
#include <cstdint>
#include <typeinfo>

#include "binxml/RecordFields.h"
#include "quiddoc/NodeKind.h"
#include "quiddoc/XmlNode.h"

namespace quiddoc {

class TkxLayoutFitCache {
public:
    // layout must be the layout of kind, a kind below kNodeKindCount.
    bool Fits(const TXmlNode& node, uint32_t kind, TkxRecordLayout layout) {
        TSeen& seen = seen_[kind];
        const std::type_info& type = typeid(node);
        if (seen.Type == nullptr || *seen.Type != type) {
            seen.Type = &type;
            seen.Fits = FitsRecordLayout(node, layout);
        }
        return seen.Fits;
    }

private:
    struct TSeen {
        const std::type_info* Type = nullptr;
        bool Fits = false;
    };
    std::array<TSeen, kNodeKindCount> seen_{};
};

}  // namespace quiddoc

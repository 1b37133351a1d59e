// The class of each node kind: what loading makes for the markup it meets.
#include "quiddoc/NodeClasses.h"
#include "quiddoc/StockClassOfKind.h"

namespace quiddoc {

const TkxNodeClass* NodeClassOfKind(TkxNodeKind kind) {
    return WithStockClassOf(kind, []<class TClass>() -> const TkxNodeClass* { return &TClass::ClassInfo; },
                            static_cast<const TkxNodeClass*>(nullptr));
}

}  // namespace quiddoc

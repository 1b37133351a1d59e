// The events of a text load, fired at the document the read nodes belong
// to, which the reading code already holds: no owner lookup per node, and
// no call at all while no handler is set.
#pragma once

#include <cstdint>

#include "quiddoc/DocumentInternals.h"

namespace quiddoc {

inline void FireNodeCreated(TQuiddoc* document, TXmlNode* node) {
    if (document && document->OnNodeCreated) internal::TkxDocumentInternals::FireNodeCreated(*document, node);
}

inline void FireNodeComplete(TQuiddoc* document, TXmlNode* node) {
    if (document && document->OnNodeComplete) internal::TkxDocumentInternals::FireNodeComplete(*document, node);
}

inline void FireProgress(TQuiddoc* document, int64_t position) {
    if (document && document->OnStreamProgress) internal::TkxDocumentInternals::FireProgress(*document, position);
}

}  // namespace quiddoc

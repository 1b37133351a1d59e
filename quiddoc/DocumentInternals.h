// TkxDocumentInternals: the door through which the library's own reader,
// writer, nodes and binary form reach the parts of TQuiddoc that only they
// use (the recent-id memory, the node arena, the top-level write, the events,
// the closed-name list). Not installed: programs using the library have no
// business here.
#pragma once

#include <cstdint>
#include <string_view>

#include "quiddoc/Document.h"

namespace quiddoc::internal {

class TkxDocumentInternals {
public:
    static int32_t IdForText(TQuiddoc& document, std::string_view text) { return document.IdForText(text); }
    static TkxNodeArena& NodeArena(TQuiddoc& document) { return document.NodeArena(); }
    static void WriteTopLevelNodes(TQuiddoc& document, TStream& stream) { document.WriteTopLevelNodes(stream); }

    static void FireNodeCreated(TQuiddoc& document, TXmlNode* node) { document.FireNodeCreated(node); }
    static void FireNodeComplete(TQuiddoc& document, TXmlNode* node) { document.FireNodeComplete(node); }
    static void FireProgress(TQuiddoc& document, int64_t position) { document.FireProgress(position); }

    static TkxClosedNameList* ClosedNameList(const TQuiddoc& document) { return document.ClosedNameList(); }
    static void CreateClosedNameList(TQuiddoc& document) { document.CreateClosedNameList(); }
    static void ReleaseClosedNameList(TQuiddoc& document) { document.ReleaseClosedNameList(); }
};

}  // namespace quiddoc::internal

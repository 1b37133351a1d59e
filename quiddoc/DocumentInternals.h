// TkxDocumentInternals: the door through which the library's own reader,
// writer, nodes and binary form reach the parts of TQuiddoc that only they
// use (the recent-id memory, the node arena, the top-level write, the events,
// the closed-name list). Not installed: programs using the library have no
// business here.
#pragma once

#include <cstdint>
#include <string_view>

#include "kxStringTable/RecentTextIds.h"
#include "quiddoc/Document.h"

namespace quiddoc::internal {

class TkxDocumentInternals {
public:
    // The id of text in the string table (0 without table); while a text
    // source is read, repeated texts are found through a small memory of
    // recent ones first. Inline: every name and value of a load comes here.
    static int32_t IdForText(TQuiddoc& document, std::string_view text) {
        TkxSymbolTable* table = document.symbols_.get();
        if (!table) return 0;
        TkxRecentTextIds* recent = document.recentTextIds_;
        return recent ? recent->Intern(*table, text) : table->Intern(text);
    }
    // IdForText for a node of document: 0 for the empty text (never stored)
    // and for a node without document.
    static int32_t IdForNodeText(TQuiddoc* document, std::string_view text) {
        return text.empty() || !document ? 0 : IdForText(*document, text);
    }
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

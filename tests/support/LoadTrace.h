// Test helpers for loading: a document that records its messages with their
// senders, and a compact form of a node tree.
#pragma once

#include <string>
#include <vector>

#include "quiddoc/Quiddoc.h"
#include "support/MessageLog.h"

namespace quiddoc::testing {

// Records "<level> <sender>: <text>" for every message, the sender given by
// its name ("doc" for the document, "reader" for the source reader). The
// reader's "unknown encoding", which every source without declaration or
// byte-order mark gives, is left out. Line breaks are read back as LF.
class TTracedDocument {
public:
    explicit TTracedDocument(TkxWhitespaceMode mode = wmAsRead, bool mendEndTags = false);
    TTracedDocument& Load(const std::string& text);
    TXmlNode* Root() const { return Doc.RootElement(); }
    // Shape of every top-level node, separated by spaces.
    std::string TopLevelShape() const;
    // "<level> <sender>: <text>" of every message but "unknown encoding".
    std::vector<std::string> Messages() const;

    TQuiddoc Doc;
    TMessageLog Log;
};

// Elements as name(sub-nodes), attributes as @name=value, text as 'markup',
// whitespace as _, CDATA as [text], comments as !text; other nodes by name.
std::string Shape(const TXmlNode* node);
// Shape of every top-level node of document, separated by spaces.
std::string TopLevelShape(const TQuiddoc& document);

}  // namespace quiddoc::testing

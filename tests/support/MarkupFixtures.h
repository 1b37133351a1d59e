// Test helper for the markup and DTD nodes: reads markup from a text the way
// the top-level loop does, with the reader's messages recorded.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "quiddoc/Quiddoc.h"
#include "support/MessageLog.h"
#include "support/NodeFixtures.h"

namespace quiddoc::testing {

class TMarkupSource {
public:
    // A reader over text for doc; messages are recorded from here on (the
    // encoding detection before is not).
    TMarkupSource(std::string_view text, TQuiddoc& doc);

    // Takes "<", classifies the markup, appends a node of its class to the
    // document's top level and lets it parse itself. nullptr (and a failed
    // expectation) when the markup has no node class.
    TXmlNode* ReadNode();
    // What the latest ReadNode's Parse answered.
    TXmlNode* ParseResult() const { return parseResult_; }
    TkxXmlParser& Reader() { return text_.Reader; }
    // The rest of the source after the cursor.
    std::string Rest();
    const TMessageLog& Log() const { return *log_; }
    // The texts of all recorded messages at level.
    std::vector<std::string> TextsAt(TkxMessageLevel level) const { return log_->TextsAt(level); }

private:
    TQuiddoc& doc_;
    TTextReader text_;
    std::unique_ptr<TMessageLog> log_;
    TXmlNode* parseResult_ = nullptr;
};

// What the document's top-level nodes write.
std::string WrittenDocument(TQuiddoc& doc);

// doc with the given whitespace mode and LF line breaks.
TQuiddoc& PlainDocument(TQuiddoc& doc, TkxWhitespaceMode mode = wmPlain);

// Markup that reads without a message and is written back.
struct TReadBackCase {
    const char* source;
    TkxNodeKind kind;
    const char* name;
    const char* value;
    const char* written;  // nullptr: the source itself
};
// Reads c.source into a new plain document and expects the node's kind,
// name, value and written form, a parse that ends with the node, and no
// message; moreChecks, when given, looks at the node as well.
void ExpectReadBack(const TReadBackCase& c, const std::function<void(TXmlNode&)>& moreChecks = {});

}  // namespace quiddoc::testing

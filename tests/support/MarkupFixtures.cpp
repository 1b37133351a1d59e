#include "support/MarkupFixtures.h"

#include <gtest/gtest.h>

namespace quiddoc::testing {

TMarkupSource::TMarkupSource(std::string_view text, TQuiddoc& doc)
    : doc_(doc), text_(text, doc), log_(std::make_unique<TMessageLog>(doc)) {}

TXmlNode* TMarkupSource::ReadNode() {
    EXPECT_EQ(Reader().TakeChar(), '<');
    const TkxNodeClass* nodeClass = NodeClassOfKind(Reader().ClassifyMarkup());
    EXPECT_NE(nodeClass, nullptr);
    if (!nodeClass) return nullptr;
    std::unique_ptr<TXmlNode> created = nodeClass->Create(&doc_);
    TXmlNode* node = created.get();
    doc_.TopLevelNodes().Add(std::move(created));
    parseResult_ = node->Parse(Reader());
    return node;
}

std::string TMarkupSource::Rest() {
    std::string rest;
    for (char c = Reader().TakeChar(); !Reader().AtEnd(); c = Reader().TakeChar()) rest += c;
    return rest;
}

std::string WrittenDocument(TQuiddoc& doc) {
    TkxStringStream stream;
    doc.WriteTopLevelNodes(stream);
    return stream.ContentText();
}

}  // namespace quiddoc::testing

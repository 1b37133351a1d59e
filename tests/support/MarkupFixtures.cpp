/*
 * Drives single node parsers directly, the way the top-level loop would, and checks read-back
 * cases. TMarkupSource holds one document's reader and message log. ReadNode parses one markup
 * node, and Rest then drains what the parse left unread.
 */
#include "quiddoc/DocumentInternals.h"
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
    // The document takes ownership before parsing, so the node stays owned by it even if Parse
    // fails.
    doc_.TopLevelNodes().Add(std::move(created));
    parseResult_ = node->Parse(Reader());
    return node;
}

std::string TMarkupSource::Rest() {
    std::string rest;
    for (;;) {
        const int64_t before = Reader().SourcePos();
        const char c = Reader().TakeChar();  // the last byte is taken as AtEnd is set
        // An unchanged position marks the end, because TakeChar stops advancing there.
        if (Reader().SourcePos() == before) return rest;
        rest += c;
    }
}

std::string WrittenDocument(TQuiddoc& doc) {
    TkxStringStream stream;
    internal::TkxDocumentInternals::WriteTopLevelNodes(doc, stream);
    return stream.ContentText();
}

TQuiddoc& PlainDocument(TQuiddoc& doc, TkxWhitespaceMode mode) {
    doc.SetWhitespaceMode(mode);
    doc.SetLineBreakStyle(lbLF);
    return doc;
}

void ExpectReadBack(const TReadBackCase& c, const std::function<void(TXmlNode&)>& moreChecks) {
    SCOPED_TRACE(c.source);
    TQuiddoc doc;
    TMarkupSource source(c.source, PlainDocument(doc));
    TXmlNode* node = source.ReadNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(source.ParseResult(), node);
    EXPECT_EQ(node->GetKind(), c.kind);
    EXPECT_EQ(node->GetName(), c.name);
    EXPECT_EQ(node->GetValue(), c.value);
    if (moreChecks) moreChecks(*node);
    EXPECT_EQ(WrittenForm(*node), c.written ? c.written : c.source);
    // The streamed text is evaluated only when the expectation fails, so front() runs only on a
    // non-empty list.
    EXPECT_TRUE(source.Log().Messages().empty()) << source.Log().Messages().front().Text;
}

}  // namespace quiddoc::testing

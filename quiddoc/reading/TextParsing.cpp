// Reading of attributes and quoted literals.
#include "platform/Format.h"
#include "quiddoc/Attribute.h"
#include "quiddoc/Document.h"
#include "quiddoc/DocumentInternals.h"
#include "quiddoc/TextNodes.h"
#include "quiddoc/reading/XmlParser.h"
#include "quiddoc/text/BlankSpans.h"

namespace quiddoc {

namespace {

void StoreLiteralText(TkxQuotedText& literal, std::string_view text) { literal.SetMarkupText(text); }

// An attribute whose value is being read, and its document, looked up once
// for its name and value.
struct TAttributeValueTarget {
    TkxAttribute& Attribute;
    TQuiddoc* Document;
    void SetQuoteStyle(TkxQuoteStyle style) { Attribute.SetQuoteStyle(style); }
};

void StoreLiteralText(TAttributeValueTarget& target, std::string_view text) {
    target.Attribute.SetValueId(internal::TkxDocumentInternals::IdForNodeText(target.Document, text));
}

// Reads a quoted literal after optional blanks into holder (a literal, or an
// attribute holding its value). A missing quote is warned about by the node
// that warner() answers; without MendEndTags the literal is then left as it
// was, with it the unquoted word up to the next space is read and the quote
// style stays.
template <class THolder, class TWarner>
void ReadQuotedLiteral(TkxXmlParser& reader, THolder& holder, TWarner&& warner) {
    std::string_view blanks;
    const char quote = reader.TakeBlanksView(blanks);
    char delimiter = quote;
    if (quote == '"') {
        holder.SetQuoteStyle(qsDouble);
    } else if (quote == '\'') {
        holder.SetQuoteStyle(qsSingle);
    } else {
        TXmlNode* sender = warner();
        sender->EmitMessage(sender, mlWarning,
                            FormatText("quote char expected at pos %lld", AsNumber(reader.SourcePos())));
        if (!sender->OwnerDocument()->MendEndTags()) return;
        // A byte that was not taken (end of the source) is not stepped back
        // over.
        if (!reader.AtEnd()) reader.StepBack();
        delimiter = ' ';
    }
    StoreLiteralText(holder, reader.TakeQuotedView(delimiter));
}

}  // namespace

TXmlNode* TkxAttribute::Parse(TkxXmlParser& reader) {
    TAttributeValueTarget target{*this, OwningQuiddoc()};
    nameId_ = internal::TkxDocumentInternals::IdForNodeText(target.Document, TrimBlankSpan(reader.TakeUntilCharView('=')));
    // A missing quote is reported with the value's literal as its sender:
    // only then is the literal made.
    ReadQuotedLiteral(reader, target, [this] { return CoreValue(); });
    return this;
}

TXmlNode* TkxQuotedText::Parse(TkxXmlParser& reader) {
    ReadQuotedLiteral(reader, *this, [this] { return this; });
    return this;
}

}  // namespace quiddoc

// Reading of attributes and quoted literals.
#include "platform/Format.h"
#include "quiddoc/Attribute.h"
#include "quiddoc/Document.h"
#include "quiddoc/TextNodes.h"
#include "quiddoc/reading/XmlParser.h"
#include "quiddoc/text/BlankSpans.h"

namespace quiddoc {

TXmlNode* TkxAttribute::Parse(TkxXmlParser& reader) {
    nameId_ = IdForText(TrimBlankSpan(reader.TakeUntilCharView('=')));
    coreValue_.Parse(reader);
    return this;
}

TXmlNode* TkxQuotedText::Parse(TkxXmlParser& reader) {
    std::string_view blanks;
    const char quote = reader.TakeBlanksView(blanks);
    char delimiter = quote;
    if (quote == '"') {
        quoteStyle_ = qsDouble;
    } else if (quote == '\'') {
        quoteStyle_ = qsSingle;
    } else {
        EmitMessage(this, mlWarning,
                    FormatText("quote char expected at pos %lld", AsNumber(reader.SourcePos())));
        if (!ownerDocument_->MendEndTags()) return this;
        // The unquoted word up to the next space becomes the literal; a byte
        // that was not taken (end of the source) is not stepped back over.
        if (!reader.AtEnd()) reader.StepBack();
        delimiter = ' ';
    }
    SetMarkupText(reader.TakeQuotedView(delimiter));
    return this;
}

}  // namespace quiddoc

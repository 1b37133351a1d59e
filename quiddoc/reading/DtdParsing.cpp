// Reading of the DOCTYPE and the DTD declarations of its internal subset.
#include <memory>
#include <utility>

#include "platform/Format.h"
#include "quiddoc/DtdNodes.h"
#include "quiddoc/reading/MarkupReading.h"
#include "quiddoc/reading/XmlParser.h"

namespace quiddoc {

namespace {

// Appends node to container and reads its content with read(node), between
// the creation and completion events.
template <class TNode, class TRead>
void AddAndRead(TXmlNode& container, std::unique_ptr<TNode> node, TRead read) {
    TNode* added = node.get();
    container.AddSubNode(std::move(node));
    container.NotifyNodeCreated(added);
    read(*added);
    container.NotifyNodeComplete(added);
}

}  // namespace

bool TkxDocType::ParseExternalId(TkxXmlParser& reader) {
    if (reader.MatchText("SYSTEM")) {
        externalId_.SetValue("SYSTEM");
        systemLiteral_.Parse(reader);
        return true;
    }
    if (reader.MatchText("PUBLIC")) {
        externalId_.SetValue("PUBLIC");
        publicLiteral_.Parse(reader);
        systemLiteral_.Parse(reader);
        return true;
    }
    return false;
}

TXmlNode* TkxDocType::Parse(TkxXmlParser& reader) {
    SkipBlanks(reader);
    SetName(TakeTrimmedName(reader));
    std::string_view blanks;
    char next = reader.TakeBlanksView(blanks);
    if (next != '>' && next != '[') {
        StepBackOverTaken(reader);
        if (!ParseExternalId(reader)) {
            // An unknown word ends the DOCTYPE; the rest is read as top-level text.
            EmitMessage(this, mlWarning, IllegalTagText(next, reader.SourcePos()));
            return this;
        }
        next = reader.TakeBlanksView(blanks);
    }
    TXmlNode* result = this;
    if (next == '[') {
        result = ParseSubNodes(reader, SubsetKinds);
        next = reader.TakeBlanksView(blanks);
    }
    if (next != '>') EmitMessage(this, mlWarning, IllegalTagText(next, reader.SourcePos()));
    return result;
}

void TkxDocType::ParseTextRun(TkxXmlParser& reader) {
    for (;;) {
        std::string_view blanks;
        const char next = reader.TakeBlanksView(blanks);
        if (DocKeepsWhitespace() && !blanks.empty() && blanks != " ") {
            auto whiteSpace = TkxWhiteSpace::Create(OwningQuiddoc());
            whiteSpace->SetMarkupText(blanks);
            AddSubNode(std::move(whiteSpace));
        }
        if (next == '<' || next == ']' || reader.AtEnd()) return;
        // A stray byte (a parameter-entity reference, for one): skipped up to
        // the next name delimiter.
        EmitMessage(this, mlWarning, IllegalTagText(next, reader.SourcePos()));
        reader.TakeNameView();
    }
}

TXmlNode* TkxDtdElement::Parse(TkxXmlParser& reader) {
    SkipBlanks(reader);
    SetName(TakeTrimmedName(reader));
    SkipBlanks(reader);
    ParseDeclarationBody(reader);
    return this;
}

void TkxDtdElement::ParseDeclarationBody(TkxXmlParser& reader) {
    // Everything up to the first ">", also one inside a quoted default value.
    AddAndRead(*this, TkxCharData::Create(OwningQuiddoc()),
               [&reader](TkxCharData& body) { body.SetMarkupText(reader.TakeUntilTextView(">")); });
}

void TkxDtdEntity::ParseDeclarationBody(TkxXmlParser& reader) {
    const char end = ParseLiteralList(reader);
    if (end != '>')
        EmitMessage(this, mlFailure, IllegalEndTagText(end, reader.SourceLine(), reader.SourcePos()));
}

char TkxContainerNode::ParseLiteralList(TkxXmlParser& reader) {
    while (!reader.AtEnd()) {
        std::string_view blanks;
        const char next = reader.TakeBlanksView(blanks);
        if (!blanks.empty() && blanks != " ")
            EmitMessage(this, mlHint,
                        FormatText("non-default chardata at line %lld (pos %lld)",
                                   AsNumber(reader.SourceLine()),
                                   AsNumber(reader.SourcePos())));
        if (next == '!' || next == '/' || next == '>') return next;
        // At the end of the data nothing was taken: no literal is begun there.
        if (reader.AtEnd()) break;
        reader.StepBack();
        AddAndRead(*this, TkxQuotedText::Create(OwningQuiddoc()),
                   [&reader](TkxQuotedText& literal) { literal.Parse(reader); });
    }
    return 0;
}

}  // namespace quiddoc

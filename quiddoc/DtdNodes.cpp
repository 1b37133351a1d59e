#include "quiddoc/DtdNodes.h"

#include "platform/Format.h"
#include "platform/Stream.h"
#include "quiddoc/MarkupReading.h"
#include "quiddoc/XmlParser.h"

namespace quiddoc {

QUIDDOC_DEFINE_NODE_CLASS(TkxDtdElement);
QUIDDOC_DEFINE_NODE_CLASS(TkxDtdAttList);
QUIDDOC_DEFINE_NODE_CLASS(TkxDtdEntity);
QUIDDOC_DEFINE_NODE_CLASS(TkxDtdNotation);

namespace {

// The keyword that opens a declaration of the kind.
const char* DeclarationKeyword(TkxNodeKind kind) {
    switch (kind) {
        case TkxNodeKind::DtdAttList: return "ATTLIST";
        case TkxNodeKind::DtdEntity: return "ENTITY";
        case TkxNodeKind::DtdNotation: return "NOTATION";
        default: return "ELEMENT";
    }
}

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

std::string TkxDtdElement::GetValue() const { return GetInnerMarkup(); }

void TkxDtdElement::WriteInnerMarkup(TStream& stream) const {
    for (const TXmlNode* node : SubNodes()) node->WriteTo(stream);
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
    AddAndRead(*this, TkxCharData::Create(ownerDocument_),
               [&reader](TkxCharData& body) { body.SetMarkupText(reader.TakeUntilTextView(">")); });
}

void TkxDtdEntity::ParseDeclarationBody(TkxXmlParser& reader) {
    const char end = ParseLiteralList(reader);
    if (end != '>')
        EmitMessage(this, mlFailure, IllegalEndTagText(end, reader.SourceLine(), reader.SourcePos()));
}

void TkxDtdElement::WriteTo(TStream& stream) const {
    WriteText(stream, "<!");
    WriteText(stream, DeclarationKeyword(GetKind()));
    WriteText(stream, " ");
    WriteText(stream, GetName());
    WriteText(stream, " ");
    WriteInnerMarkup(stream);
    WriteText(stream, ">");
    WriteText(stream, ReadableLineBreak());
    ReportProgress(stream.Position());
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
        AddAndRead(*this, TkxQuotedText::Create(ownerDocument_),
                   [&reader](TkxQuotedText& literal) { literal.Parse(reader); });
    }
    return 0;
}

}  // namespace quiddoc

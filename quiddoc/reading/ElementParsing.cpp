// Reading an element's start tag and the text runs between its markup.
#include <memory>
#include <string>

#include "platform/Format.h"
#include "quiddoc/Attribute.h"
#include "quiddoc/Element.h"
#include "quiddoc/TextNodes.h"
#include "quiddoc/reading/ReadingEvents.h"
#include "quiddoc/reading/XmlParser.h"
#include "quiddoc/text/BlankSpans.h"

namespace quiddoc {

namespace {

// A stray quote in a start tag is recognised by this test.
bool IsQuote(char c) { return c == '"' || c == '\''; }

// The bytes that end the attribute loop of a tag; ParseStartTag accepts only ">" and "/", so "!"
// and "?" end the tag as errors.
bool EndsTagContent(char c) { return c == '!' || c == '/' || c == '>' || c == '?'; }

void ReportIllegalEndTag(TXmlNode& node, TkxXmlParser& reader, char offending) {
    const char text[2] = {offending, '\0'};
    node.EmitMessage(&node, mlWarning,
                     FormatText("illegal end tag (\"%s\") at line %lld (streampos %lld)", text,
                                AsNumber(reader.SourceLine()), AsNumber(reader.SourcePos())));
}

}  // namespace

// Reads attributes until a byte that ends tag content and answers that byte, or 0 when the source
// ends first; each attribute gets created and complete events around its own Parse.
char TkxContainerNode::ParseTagContent(TkxXmlParser& reader) {
    TQuiddoc* const document = OwningQuiddoc();
    while (!reader.AtEnd()) {
        std::string_view blanks;
        const char next = reader.TakeBlanksView(blanks);
        // A single space is the default separator and leaves no trace; any other blank run gets a
        // hint.
        if (!blanks.empty() && blanks != " ") {
            EmitMessage(this, mlHint,
                        FormatText("non-default chardata at line %lld (pos %lld)", AsNumber(reader.SourceLine()),
                                   AsNumber(reader.SourcePos())));
            // Kept blanks become head nodes inside the tag, counted apart from the element's
            // content.
            if (DocKeepsWhitespace()) {
                auto whiteSpace = TkxWhiteSpace::Create(document);
                TkxWhiteSpace* added = whiteSpace.get();
                AppendReadSubNode(std::move(whiteSpace));
                CountOneMoreHeadNode();
                added->SetMarkupText(blanks);  // blanks need no escaping
            }
        }
        if (EndsTagContent(next)) return next;
        // The source ended inside the tag: no attribute remnant is made.
        if (reader.AtEnd()) break;
        // The quote was already taken, so the loop goes on from the byte after it.
        if (IsQuote(next)) {
            EmitMessage(this, mlWarning, FormatText("illegal quote at pos %lld", AsNumber(reader.SourcePos())));
            continue;
        }
        // The attribute's Parse must see the name's first byte, which TakeBlanksView consumed.
        reader.StepBack();  // next is the first byte of an attribute name
        auto attribute = TkxAttribute::Create(document);
        TkxAttribute* added = attribute.get();
        AppendReadAttr(std::move(attribute));
        FireNodeCreated(document, added);
        added->Parse(reader);
        FireNodeComplete(document, added);
    }
    return 0;
}

// Answers true only when the tag ends with ">" and content follows; on false the element is
// already complete and has no content to read.
bool TkxElement::ParseStartTag(TkxXmlParser& reader) {
    reader.DiscardConsumed();
    SetValueIndex(-1);
    SetName(TrimBlankSpan(reader.TakeNameView()));
    // The list is sized from what NoteClosedSize recorded for this name id in earlier elements.
    if (const int32_t expected = reader.ListSizeHints().For(NameId()); expected > 0)
        SubNodes().ReserveForLoad(expected, this);
    FireNodeCreated(OwningQuiddoc(), this);
    const char ending = ParseTagContent(reader);
    // Everything added so far came from inside the tag, so it all counts as head nodes.
    SetHeadCount(SubNodeCount());
    switch (ending) {
        case '>': return true;
        case '/': {
            // After "/" only ">" closes the tag; any other byte is reported and the element still
            // ends here.
            const char next = reader.TakeChar();
            if (next == '>') {
                SetNodeClosingStyle(csSelfClose);
                NoteClosedSize(reader);
                FireProgress(OwningQuiddoc(), reader.SourcePos());
            } else {
                ReportIllegalEndTag(*this, reader, next);
            }
            return false;
        }
        // Covers 0 from a source that ended inside the tag, and "!" or "?".
        default: ReportIllegalEndTag(*this, reader, ending); return false;
    }
}

void TkxElement::NoteClosedSize(TkxXmlParser& reader) {
    TkxNodeList& subNodes = SubNodes();
    subNodes.ShrinkToFit();
    // Only counts up to kMaxArenaItems are recorded, so a hint never reserves more than that.
    if (subNodes.Count() <= TkxNodeList::kMaxArenaItems) reader.ListSizeHints().Note(NameId(), subNodes.Count());
}

TXmlNode* TkxElement::Parse(TkxXmlParser& reader) {
    // Answering itself tells ChildParsed that the child closed at its own level.
    if (!ParseStartTag(reader)) return this;
    TXmlNode* closed = ParseSubNodes(reader, ElementChildKinds);
    FireProgress(OwningQuiddoc(), reader.SourcePos());
    return closed;
}

void TkxElement::ParseTextRun(TkxXmlParser& reader) {
    // The run up to "<" is split into leading blanks, core text and trailing blanks; the blank
    // parts are kept only when the document keeps whitespace.
    const TkxBlankSpans run = SplitBlankSpans(reader.TakeUntilCharView('<'));
    TQuiddoc* const document = OwningQuiddoc();
    // Intern all parts before anything is added: the view lives in the
    // reader's buffer.
    const bool keepBlanks = KeepsWhitespaceOf(document);
    const int32_t leadingId = keepBlanks ? IdForText(run.Leading) : 0;
    const int32_t coreId = IdForText(run.Core);
    const int32_t trailingId = keepBlanks ? IdForText(run.Trailing) : 0;

    auto appendWhiteSpace = [this, document](int32_t id) {
        auto whiteSpace = TkxWhiteSpace::Create(document);
        whiteSpace->SetValueId(id);
        AppendReadSubNode(std::move(whiteSpace));
    };
    // An id of 0 adds no node.
    if (leadingId != 0) appendWhiteSpace(leadingId);
    if (coreId != 0) {
        auto text = TkxCharData::Create(document);
        TkxCharData* added = text.get();
        text->SetValueId(coreId);
        const int index = AppendReadSubNode(std::move(text));
        // ParseStartTag reset the index to -1, so the first text run becomes the element's value.
        if (ValueIndex() == -1) SetValueIndex(index);
        // The stream reader frees handed-over nodes in these events (never
        // the value node; never packing the table, as trailingId is held).
        FireNodeCreated(document, added);
        FireNodeComplete(document, added);
    }
    if (trailingId != 0) appendWhiteSpace(trailingId);
}
}  // namespace quiddoc

#include "platform/Stream.h"
#include "quiddoc/DtdNodes.h"
#include "quiddoc/MarkupReading.h"
#include "quiddoc/XmlParser.h"

namespace quiddoc {

QUIDDOC_DEFINE_NODE_CLASS(TkxDocType);

TkxDocType::TkxDocType(TQuiddoc* document)
    : TkxContainerNode(document), externalId_(document), systemLiteral_(document), publicLiteral_(document) {}

bool TkxDocType::AcceptsCopyFrom(const TXmlNode& source) const {
    return dynamic_cast<const TkxDocType*>(&source) != nullptr;
}

void TkxDocType::CopyOwnFields(const TXmlNode& source) {
    TkxContainerNode::CopyOwnFields(source);
    const auto& docType = static_cast<const TkxDocType&>(source);
    SetName(docType.GetName());
    externalId_.CopyFrom(&docType.externalId_);
    systemLiteral_.CopyFrom(&docType.systemLiteral_);
    publicLiteral_.CopyFrom(&docType.publicLiteral_);
}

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
            auto whiteSpace = TkxWhiteSpace::Create(ownerDocument_);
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

void TkxDocType::WriteExternalId(TStream& stream) const {
    const std::string keyword = externalId_.GetValue();
    if (keyword == "SYSTEM") {
        WriteText(stream, " SYSTEM ");
        systemLiteral_.WriteTo(stream);
    } else if (keyword == "PUBLIC") {
        WriteText(stream, " PUBLIC ");
        publicLiteral_.WriteTo(stream);
        WriteText(stream, " ");
        systemLiteral_.WriteTo(stream);
    }
}

void TkxDocType::WriteTo(TStream& stream) const {
    WriteText(stream, IndentPrefix());
    WriteText(stream, "<!DOCTYPE ");
    WriteText(stream, GetName());
    WriteExternalId(stream);
    WriteText(stream, " ");
    if (SubNodeCount() > 0) {
        WriteText(stream, "[");
        WriteText(stream, ReadableLineBreak());
        for (const TXmlNode* node : SubNodes()) node->WriteTo(stream);
        WriteText(stream, "]");
    }
    WriteText(stream, ">");
    WriteText(stream, ReadableLineBreak());
    ReportProgress(stream.Position());
}

}  // namespace quiddoc

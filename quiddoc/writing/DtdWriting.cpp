// Writing of the DOCTYPE and the DTD declarations of its internal subset.
#include "platform/Stream.h"
#include "quiddoc/DtdNodes.h"

namespace quiddoc {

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

}  // namespace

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

void TkxDtdElement::WriteInnerMarkup(TStream& stream) const {
    for (const TXmlNode* node : SubNodes()) node->WriteTo(stream);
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

}  // namespace quiddoc

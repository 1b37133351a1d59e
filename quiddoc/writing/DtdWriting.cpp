// The written forms of the DOCTYPE and of the DTD declarations of its
// internal subset: what their WriteTo and WriteInnerMarkup write. Literals
// and sub-nodes go through the markup walk.
#include <string>
#include <string_view>

#include "platform/Stream.h"
#include "quiddoc/DtdNodes.h"
#include "quiddoc/writing/MarkupWalk.h"

namespace quiddoc {

namespace {

// The keyword that opens a declaration of the kind.
std::string_view DeclarationKeyword(TkxNodeKind kind) {
    // Every kind other than the three listed, including ones that are not DTD kinds, gets
    // "ELEMENT".
    switch (kind) {
        case TkxNodeKind::DtdAttList: return "ATTLIST";
        case TkxNodeKind::DtdEntity: return "ENTITY";
        case TkxNodeKind::DtdNotation: return "NOTATION";
        default: return "ELEMENT";
    }
}

template <class TWalk>
void WriteExternalId(TWalk& walk, const TkxDocType& docType) {
    // An external id whose value is neither "SYSTEM" nor "PUBLIC" writes nothing, so the name is
    // followed directly by the space below.
    const std::string keyword = docType.ExternalId()->GetValue();
    if (keyword == "SYSTEM") {
        walk.Sink().Put(std::string_view(" SYSTEM "));
        walk.Node(*docType.SystemLiteral());
    } else if (keyword == "PUBLIC") {
        // PUBLIC writes the public literal, a space, then the system literal. The literals go
        // through the walk, so they are written in their own node form, quotes included.
        walk.Sink().Put(std::string_view(" PUBLIC "));
        walk.Node(*docType.PublicLiteral());
        walk.Sink().Put(std::string_view(" "));
        walk.Node(*docType.SystemLiteral());
    }
}

void WriteDocTypeForm(TStream& stream, const TkxDocType& docType) {
    WithMarkupWalk(stream, docType.OwningQuiddoc(), [&docType](auto& walk) {
        auto& sink = walk.Sink();
        const std::string indent = docType.IndentPrefix();
        const std::string name = docType.GetName();
        sink.PutAll(std::string_view(indent), std::string_view("<!DOCTYPE "), std::string_view(name));
        WriteExternalId(walk, docType);
        // This space is written even without an internal subset, giving "<!DOCTYPE name SYSTEM ...
        // >".
        sink.Put(std::string_view(" "));
        if (docType.SubNodeCount() > 0) {
            const std::string lineBreak = docType.ReadableLineBreak();
            sink.PutAll(std::string_view("["), std::string_view(lineBreak));
            for (int i = 0; i < docType.SubNodeCount(); ++i) walk.Node(*docType.SubNodeAt(i));
            sink.Put(std::string_view("]"));
        }
        const std::string lineBreak = docType.ReadableLineBreak();
        sink.PutAll(std::string_view(">"), std::string_view(lineBreak));
        // Progress is reported after the closing line break, so the position counts the whole
        // DOCTYPE.
        sink.ReportProgress(docType);
    });
}

void WriteDtdDeclarationForm(TStream& stream, const TkxDtdElement& declaration) {
    // Each piece goes to the stream in its own call, and the virtual WriteInnerMarkup writes to
    // that same stream between them. A derived declaration's own inner markup therefore lands
    // between "<!KEYWORD name " and ">".
    TkxStreamSink sink(stream, declaration.OwningQuiddoc());
    const std::string name = declaration.GetName();
    sink.PutAll(std::string_view("<!"), DeclarationKeyword(declaration.GetKind()), std::string_view(" "),
                std::string_view(name), std::string_view(" "));
    declaration.WriteInnerMarkup(stream);
    const std::string lineBreak = declaration.ReadableLineBreak();
    sink.PutAll(std::string_view(">"), std::string_view(lineBreak));
    sink.ReportProgress(declaration);
}

void WriteDtdInnerMarkupForm(TStream& stream, const TkxDtdElement& declaration) {
    WithMarkupWalk(stream, declaration.OwningQuiddoc(), [&declaration](auto& walk) {
        // The inner markup is the sub-nodes in order, with nothing written between them.
        for (int i = 0; i < declaration.SubNodeCount(); ++i) walk.Node(*declaration.SubNodeAt(i));
    });
}

}  // namespace

void TkxDocType::WriteTo(TStream& stream) const { WriteDocTypeForm(stream, *this); }

// A derived class that overrides only WriteInnerMarkup keeps this head and the ">" tail.
void TkxDtdElement::WriteTo(TStream& stream) const { WriteDtdDeclarationForm(stream, *this); }

void TkxDtdElement::WriteInnerMarkup(TStream& stream) const { WriteDtdInnerMarkupForm(stream, *this); }

}  // namespace quiddoc

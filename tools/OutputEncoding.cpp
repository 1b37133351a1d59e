/*
 * Sets the encoding and code page the document saves in, then makes a declaration at the start of
 * the document name that encoding. A declaration is added only for teAnsi.
 */
#include "tools/OutputEncoding.h"

#include "quiddoc/MarkupNodes.h"

namespace quiddoc::tool {

namespace {

// The XML declaration when it is the first top-level node (a style-sheet
// instruction there is none).
TkxDeclaration* LeadingDeclaration(TQuiddoc& doc) {
    // Only the first top-level node is looked at; a declaration further down is left alone.
    TXmlNode* first = doc.FirstNode();
    if (!first || first->GetKind() != TkxNodeKind::Declaration) return nullptr;
    return dynamic_cast<TkxDeclaration*>(first);
}

bool NeedsDeclaration(TkxTextEncoding encoding) { return encoding == teAnsi; }

}  // namespace

void SetOutputEncoding(TQuiddoc& doc, const TEncodingChoice& choice) {
    doc.SetStreamEncoding(choice.Encoding);
    doc.SetStreamCodePage(choice.CodePage);
    TkxDeclaration* declaration = LeadingDeclaration(doc);
    // The added declaration goes in at index 0 so it is the leading node.
    if (!declaration && NeedsDeclaration(choice.Encoding)) {
        auto added = TkxDeclaration::Create(&doc);
        added->SetDeclaredVersion("1.0");
        declaration = added.get();
        doc.TopLevelNodes().Insert(0, std::move(added));
    }
    // An existing leading declaration is given choice.DeclaredName whatever the encoding.
    if (declaration) declaration->SetDeclaredEncoding(choice.DeclaredName);
}

}  // namespace quiddoc::tool

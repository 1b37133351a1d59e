// The class of each node kind: what loading makes for the markup it meets.
#include "quiddoc/NodeClasses.h"

#include "quiddoc/Attribute.h"
#include "quiddoc/DtdNodes.h"
#include "quiddoc/Element.h"
#include "quiddoc/MarkupNodes.h"
#include "quiddoc/TextNodes.h"

namespace quiddoc {

namespace {

const TkxNodeClass* const kClassOfKind[kNodeKindCount] = {
    &TkxElement::ClassInfo,            // Element
    &TkxAttribute::ClassInfo,          // Attribute
    &TkxCharData::ClassInfo,           // CharData
    &TkxComment::ClassInfo,            // Comment
    &TkxCData::ClassInfo,              // CData
    &TkxConditionalSection::ClassInfo, // ConditionalSection
    &TkxDeclaration::ClassInfo,        // Declaration
    &TkxStyleSheet::ClassInfo,         // Stylesheet
    &TkxDocType::ClassInfo,            // DocType
    &TkxDtdElement::ClassInfo,         // DtdElement
    &TkxDtdAttList::ClassInfo,         // DtdAttList
    &TkxDtdEntity::ClassInfo,          // DtdEntity
    &TkxDtdNotation::ClassInfo,        // DtdNotation
    &TkxInstruction::ClassInfo,        // Instruction
    &TkxWhiteSpace::ClassInfo,         // WhiteSpace
    &TkxQuotedText::ClassInfo,         // QuotedText
    nullptr,                           // EndTag
    nullptr,                           // Error
};

}  // namespace

const TkxNodeClass* NodeClassOfKind(TkxNodeKind kind) {
    auto index = static_cast<unsigned>(kind);
    return index < static_cast<unsigned>(kNodeKindCount) ? kClassOfKind[index] : nullptr;
}

}  // namespace quiddoc

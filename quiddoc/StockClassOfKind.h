// The library class of each node kind, as a type: code that makes nodes of a
// kind known only at run time (loading) names the class once here and gets
// a direct construction, without the factory's indirect call.
#pragma once

#include "quiddoc/Attribute.h"
#include "quiddoc/DtdNodes.h"
#include "quiddoc/Element.h"
#include "quiddoc/MarkupNodes.h"
#include "quiddoc/NodeKind.h"
#include "quiddoc/TextNodes.h"

namespace quiddoc {

// Answers visit.template operator()<TClass>() for the class of kind, or none
// for a kind without class (EndTag, Error, values outside the range).
// ConditionalSection gives TkxConditionalSection.
template <class TResult, class Visit>
[[gnu::always_inline]] constexpr TResult WithStockClassOf(TkxNodeKind kind, Visit&& visit, TResult none) {
    switch (kind) {
        case TkxNodeKind::Element: return visit.template operator()<TkxElement>();
        case TkxNodeKind::Attribute: return visit.template operator()<TkxAttribute>();
        case TkxNodeKind::CharData: return visit.template operator()<TkxCharData>();
        case TkxNodeKind::Comment: return visit.template operator()<TkxComment>();
        case TkxNodeKind::CData: return visit.template operator()<TkxCData>();
        case TkxNodeKind::ConditionalSection: return visit.template operator()<TkxConditionalSection>();
        case TkxNodeKind::Declaration: return visit.template operator()<TkxDeclaration>();
        case TkxNodeKind::Stylesheet: return visit.template operator()<TkxStyleSheet>();
        case TkxNodeKind::DocType: return visit.template operator()<TkxDocType>();
        case TkxNodeKind::DtdElement: return visit.template operator()<TkxDtdElement>();
        case TkxNodeKind::DtdAttList: return visit.template operator()<TkxDtdAttList>();
        case TkxNodeKind::DtdEntity: return visit.template operator()<TkxDtdEntity>();
        case TkxNodeKind::DtdNotation: return visit.template operator()<TkxDtdNotation>();
        case TkxNodeKind::Instruction: return visit.template operator()<TkxInstruction>();
        case TkxNodeKind::WhiteSpace: return visit.template operator()<TkxWhiteSpace>();
        case TkxNodeKind::QuotedText: return visit.template operator()<TkxQuotedText>();
        case TkxNodeKind::EndTag:
        case TkxNodeKind::Error: break;
    }
    return none;
}

}  // namespace quiddoc

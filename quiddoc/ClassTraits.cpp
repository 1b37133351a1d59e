// The traits of a node class, found by casts and by comparing its type with
// the library's own classes; it knows every node class, so it sits above them.
#include "quiddoc/Attribute.h"
#include "quiddoc/DtdNodes.h"
#include "quiddoc/Element.h"
#include "quiddoc/MarkupNodes.h"
#include "quiddoc/NodeTraits.h"
#include "quiddoc/TextNodes.h"

namespace quiddoc::node_traits_detail {

// Each cast adds a bit, so a subclass gets the bits of every base it derives from; the
// exact-element, exact-attribute and stock-text bits compare typeid instead, which only the named
// class itself matches.
uint32_t TraitsByCasts(const TXmlNode& node) {
    const std::type_info& type = typeid(node);
    uint32_t traits = 0;
    if (dynamic_cast<const TkxContainerNode*>(&node)) traits |= ntContainer;
    if (dynamic_cast<const TkxElement*>(&node)) traits |= ntElement;
    if (dynamic_cast<const TkxCharData*>(&node)) traits |= ntCharData;
    if (dynamic_cast<const TkxWhiteSpace*>(&node)) traits |= ntWhiteSpace;
    if (dynamic_cast<const TkxCData*>(&node)) traits |= ntCData;
    if (dynamic_cast<const TkxQuotedText*>(&node)) traits |= ntQuotedText;
    if (type == typeid(TkxElement)) traits |= ntExactElement;
    if (type == typeid(TkxAttribute)) traits |= ntExactAttribute;
    // A subclass of any of these three text classes does not get ntStockText.
    if (type == typeid(TkxCharData) || type == typeid(TkxWhiteSpace) || type == typeid(TkxQuotedText))
        traits |= ntStockText;
    // A type equal to one of these seventeen library classes gets ntLibraryClass; a subclass of
    // any of them does not.
    static const std::type_info* const libraryClasses[] = {
        &typeid(TkxAttribute),  &typeid(TkxContainerNode), &typeid(TkxDocType),      &typeid(TkxDtdElement),
        &typeid(TkxDtdAttList), &typeid(TkxDtdEntity),     &typeid(TkxDtdNotation),  &typeid(TkxElement),
        &typeid(TkxDeclaration), &typeid(TkxStyleSheet),   &typeid(TkxComment),      &typeid(TkxCData),
        &typeid(TkxConditionalSection), &typeid(TkxInstruction), &typeid(TkxCharData), &typeid(TkxWhiteSpace),
        &typeid(TkxQuotedText),
    };
    for (const std::type_info* library : libraryClasses)
        if (type == *library) traits |= ntLibraryClass;
    if (type == typeid(TkxElement)) traits |= ntExactElementAlways;
    return traits;
}

// Answers the position of type in the fixed-class list, e.g. 2 for TkxAttribute, or -1 when it is
// not listed.
int FixedSlotOf(const std::type_info& type) {
    static const std::type_info* const fixedClasses[kFixedSlots] = {&typeid(TkxElement), &typeid(TkxWhiteSpace),
                                                                   &typeid(TkxAttribute), &typeid(TkxCharData)};
    for (unsigned slot = 0; slot < kFixedSlots; ++slot)
        if (&type == fixedClasses[slot]) return static_cast<int>(slot);
    return -1;
}

}  // namespace quiddoc::node_traits_detail

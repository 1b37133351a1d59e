// Node classes derived outside the library: each overrides an accessor that
// the library's fast paths must keep asking through the virtual call.
#pragma once

#include <memory>
#include <string>

#include "quiddoc/Quiddoc.h"

namespace quiddoc::testing {

// A node of class T made for doc, not inserted anywhere.
template <class T>
std::unique_ptr<T> MakeDerived(TQuiddoc& doc) {
    return std::unique_ptr<T>(new (&doc) T(&doc));
}

class TRenamedElement : public TkxElement {
public:
    using TkxElement::TkxElement;
    std::string GetName() const override { return "renamed"; }
};

// Hides its sub-nodes from every walk.
class TSealedElement : public TkxElement {
public:
    using TkxElement::TkxElement;
    int SubNodeCount() const override { return 0; }
};

// A sealed element named "sealed" that holds one hidden element.
inline std::unique_ptr<TSealedElement> MakeSealedWithHiddenChild(TQuiddoc& doc) {
    auto sealed = MakeDerived<TSealedElement>(doc);
    sealed->SetName("sealed");
    sealed->AppendNewSubNode("hidden");
    return sealed;
}

class TShoutingText : public TkxCharData {
public:
    using TkxCharData::TkxCharData;
    std::string GetMarkupText() const override { return "LOUD"; }
};

class TRenamedAttribute : public TkxAttribute {
public:
    using TkxAttribute::TkxAttribute;
    std::string GetName() const override { return "other"; }
};

}  // namespace quiddoc::testing

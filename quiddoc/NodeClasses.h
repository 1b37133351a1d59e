// Class-bound node creation: every node class has a descriptor with its name
// and a factory, so a class chosen at run time (from a kind or from an
// existing node) can be instantiated.
#pragma once

#include <string_view>

#include "platform/UniquePtr.h"
#include "quiddoc/NodeKind.h"

namespace quiddoc {

class TQuiddoc;
class TXmlNode;

using TkxNodeFactory = std::unique_ptr<TXmlNode> (*)(TQuiddoc* document);

struct TkxNodeClass {
    const char* Name;        // "TkxElement", ...
    TkxNodeFactory Create;   // fails with "XML owner is not assigned" without document
};

// The class created for a kind; nullptr for EndTag, Error and values outside
// the kind range. ConditionalSection gives TkxConditionalSection.
const TkxNodeClass* NodeClassOfKind(TkxNodeKind kind);

}  // namespace quiddoc

// Declares, inside a node class body, the creation operations bound to the
// class (Create and the three built on it), its descriptor and ClassName.
#define QUIDDOC_NODE_CLASS(Class)                                                              \
public:                                                                                       \
    static const ::quiddoc::TkxNodeClass ClassInfo;                                           \
    const ::quiddoc::TkxNodeClass& NodeClass() const override { return ClassInfo; }           \
    const char* ClassName() const override { return #Class; }                                 \
    static std::unique_ptr<Class> Create(::quiddoc::TQuiddoc* document) {                     \
        return std::unique_ptr<Class>(new (document) Class(document));                        \
    }                                                                                         \
    static std::unique_ptr<Class> CreateWithName(::quiddoc::TQuiddoc* document,               \
                                                 std::string_view name) {                     \
        return ::quiddoc::TXmlNode::Named(Create(document), name);                            \
    }                                                                                         \
    static std::unique_ptr<Class> CreateWithNameAndValue(::quiddoc::TQuiddoc* document,       \
                                                         std::string_view name,               \
                                                         std::string_view value) {            \
        return ::quiddoc::TXmlNode::Valued(Named(Create(document), name), value);             \
    }                                                                                         \
    static Class* CreateUnder(::quiddoc::TQuiddoc* document, ::quiddoc::TXmlNode* parent) {   \
        return ::quiddoc::TXmlNode::AddedUnder(Create(document), parent);                     \
    }

// Defines the descriptor of a node class (in the class's .cpp file).
#define QUIDDOC_DEFINE_NODE_CLASS(Class)                                                      \
    const ::quiddoc::TkxNodeClass Class::ClassInfo{                                           \
        #Class, [](::quiddoc::TQuiddoc* document) -> std::unique_ptr<::quiddoc::TXmlNode> {   \
            return Class::Create(document);                                                   \
        }}

#include "app/TreeDump.h"

#include <vector>

#include "quiddoc/NodeTextView.h"
#include "quiddoc/NodeTraits.h"
#include "quiddoc/Quiddoc.h"
#include "quiddoc/TextRuns.h"

namespace quiddoc {

namespace {

// Element nodes and their subclasses (the DTD declarations) count as child
// elements; attributes are found anywhere in the sub-node list.
bool IsElementFamily(TkxNodeKind kind) {
    switch (kind) {
        case TkxNodeKind::Element:
        case TkxNodeKind::DtdElement:
        case TkxNodeKind::DtdAttList:
        case TkxNodeKind::DtdEntity:
        case TkxNodeKind::DtdNotation:
            return true;
        default:
            return false;
    }
}

struct TDumpFrame {
    TXmlNode* node;
    int nextChild;     // next sub-node index to look at for child elements
    size_t pathLength; // length of the path that this node's children extend
};

// Hands sink what GetName gives, in place for the classes whose name is
// their stored name.
template <class TSink>
void PassName(const TXmlNode* node, TSink&& sink) {
    const uint32_t traits = NodeTraits(node);
    if (traits & ntExactElement)
        sink(TextViewOf(*node, static_cast<const TkxElement*>(node)->NameId()));
    else if (traits & ntExactAttribute)
        sink(TextViewOf(*node, static_cast<const TkxAttribute*>(node)->NameId()));
    else
        sink(node->GetName());
}

// Writes what GetValue gives, straight from the stored text where the value
// is a plain text's.
void WriteValue(const TXmlNode* node, TConsoleOutput& out) {
    const uint32_t traits = NodeTraits(node);
    const TXmlNode* text = nullptr;
    if (traits & ntExactElement) {
        const auto* element = static_cast<const TkxElement*>(node);
        text = element->SubNodeAt(element->ValueIndex());
        if (!text) return;  // no value node: the value is empty
    } else if (traits & ntExactAttribute) {
        text = static_cast<const TkxAttribute*>(node)->CoreValue();
    }
    if (HasNodeTrait(text, ntStockText)) {
        const auto* stored = static_cast<const TkxCharData*>(text);
        ForEachResolvedRun(stored->StoredText(), stored->DocLineBreakStyle(),
                           [&out](std::string_view piece) { out.Write(piece); });
        return;
    }
    out.Write(node->GetValue());
}

// Writes the node's own line and its attribute lines, all on `path`.
void WriteNodeLines(TXmlNode* node, std::string_view path, TConsoleOutput& out) {
    out.Write(path);
    out.Write(".");
    PassName(node, [&out](std::string_view name) { out.Write(name); });
    out.Write("=");
    WriteValue(node, out);
    out.Write("\r\n");
    const int count = node->SubNodeCount();
    for (int i = 0; i < count; ++i) {
        TXmlNode* sub = node->SubNodeAt(i);
        if (sub->GetKind() != TkxNodeKind::Attribute) continue;
        out.Write(path);
        out.Write("->");
        PassName(sub, [&out](std::string_view name) { out.Write(name); });
        out.Write("=[");
        WriteValue(sub, out);
        out.Write("]\r\n");
    }
}

}  // namespace

void DumpNode(TXmlNode* node, const std::string& path, TConsoleOutput& out) {
    std::string currentPath = path;
    std::vector<TDumpFrame> stack;
    WriteNodeLines(node, currentPath, out);
    stack.push_back({node, node->HeadNodeCount(), currentPath.size()});
    currentPath += '.';
    PassName(node, [&currentPath](std::string_view name) { currentPath += name; });

    while (!stack.empty()) {
        TDumpFrame& top = stack.back();
        const int count = top.node->SubNodeCount();
        TXmlNode* child = nullptr;
        while (top.nextChild < count) {
            TXmlNode* sub = top.node->SubNodeAt(top.nextChild++);
            if (IsElementFamily(sub->GetKind())) {
                child = sub;
                break;
            }
        }
        if (!child) {
            currentPath.resize(top.pathLength);
            stack.pop_back();
            continue;
        }
        WriteNodeLines(child, currentPath, out);
        stack.push_back({child, child->HeadNodeCount(), currentPath.size()});
        currentPath += '.';
        PassName(child, [&currentPath](std::string_view name) { currentPath += name; });
    }
}

}  // namespace quiddoc

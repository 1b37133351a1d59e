#include "app/TreeDump.h"

#include <vector>

#include "app/DumpLines.h"

#include "quiddoc/Quiddoc.h"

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
    TSubNodeArray subNodes;
    int nextChild;      // next sub-node index to look at for child elements
    size_t pathLength;  // length of the path that this node's children extend
};

// Writes the node's own line and the lines of the attributes among its
// subNodes, all on `path`, and answers its name (read with nameScratch,
// which nothing else touches).
std::string_view WriteNodeLines(const TXmlNode& node, const TSubNodeArray& subNodes, std::string_view path,
                                TConsoleOutput& out, std::string& nameScratch, std::string& scratch) {
    const std::string_view name = node.NameView(nameScratch);
    WriteElementLineStart(out, path, name);
    out.Write(node.ValueView(scratch));
    out.Write(kDumpLineEnd);
    WriteAttributeLines(out, subNodes, path, scratch);
    return name;
}

}  // namespace

void DumpNode(TXmlNode* node, const std::string& path, TConsoleOutput& out) {
    std::string currentPath = path;
    std::string nameScratch;
    std::string scratch;
    std::vector<TDumpFrame> stack;
    stack.push_back({TSubNodeArray(*node), node->HeadNodeCount(), currentPath.size()});
    std::string_view name = WriteNodeLines(*node, stack.back().subNodes, currentPath, out, nameScratch, scratch);
    currentPath += '.';
    currentPath += name;

    while (!stack.empty()) {
        TDumpFrame& top = stack.back();
        TXmlNode* child = nullptr;
        while (top.nextChild < top.subNodes.Count()) {
            TXmlNode* sub = top.subNodes.At(top.nextChild++);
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
        stack.push_back({TSubNodeArray(*child), child->HeadNodeCount(), currentPath.size()});
        name = WriteNodeLines(*child, stack.back().subNodes, currentPath, out, nameScratch, scratch);
        currentPath += '.';
        currentPath += name;
    }
}

void TreeDumpFile(TQuiddoc& doc, const std::string& fileName, TConsoleOutput& out) {
    // Text read in wmIndented keeps no whitespace nodes and is stored
    // trimmed: the elements, values and attributes that reading as read
    // and stripping afterwards give, without making and deleting the
    // whitespace nodes.
    doc.SetWhitespaceMode(wmIndented);
    doc.LoadFromFile(fileName);
    DumpLoadedDocument(doc, out);
}

void DumpLoadedDocument(TQuiddoc& doc, TConsoleOutput& out) {
    // The binary form is read as stored whatever the mode.
    if (doc.LoadedBinaryForm()) {
        doc.SetWhitespaceMode(wmAsRead);
        doc.SetWhitespaceMode(wmIndented);
    }
    if (TXmlNode* root = doc.RootElement()) DumpNode(root, "Root", out);
}

}  // namespace quiddoc

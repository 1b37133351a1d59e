#include "tools/LayoutChange.h"

#include <memory>
#include <utility>
#include <vector>

#include "kxStreams/StringStream.h"
#include "quiddoc/ContainerNode.h"
#include "quiddoc/NodeTraits.h"
#include "quiddoc/TextNodes.h"
#include "quiddoc/text/BlankSpans.h"

namespace quiddoc::tool {

namespace {

// A top-level node the layout change would drop, taken out with the index
// it has among the nodes that stay.
struct TKeptNode {
    int Index;
    std::unique_ptr<TXmlNode> Node;
};

// Comments and text do not end their line in the indented layout,
// processing instructions do.
bool EndsItsLine(const TXmlNode& node) {
    TkxStringStream written;
    node.WriteTo(written);
    const std::string text = written.ContentText();
    return !text.empty() && (text.back() == '\n' || text.back() == '\r');
}

bool IsDroppedAtTopLevel(const TXmlNode* node) { return IsCharDataNode(node); }

// Whether a node the layout change would drop is kept: whitespace goes
// anyway; plain text is trimmed here, and goes when blank.
bool TrimForKeeping(TXmlNode* node) {
    if (HasNodeTrait(node, ntWhiteSpace)) return false;
    if (&node->NodeClass() != &TkxCharData::ClassInfo) return true;
    auto* text = static_cast<TkxCharData*>(node);
    const std::string_view trimmed = TrimBlankSpan(text->StoredText());
    if (trimmed.empty()) return false;
    text->SetMarkupText(std::string(trimmed));
    return true;
}

}  // namespace

void ChangeLayoutKeepingMarkup(TQuiddoc& doc, TkxWhitespaceMode layout) {
    if (layout == doc.WhitespaceMode()) return;
    TkxNodeList& nodes = doc.TopLevelNodes();
    std::vector<TXmlNode*> toKeep;
    std::vector<int> indexes;
    int staying = 0;
    for (TXmlNode* node : nodes) {
        if (!IsDroppedAtTopLevel(node)) {
            ++staying;
        } else if (TrimForKeeping(node)) {
            indexes.push_back(staying + static_cast<int>(toKeep.size()));
            toKeep.push_back(node);
        }
    }
    std::vector<TKeptNode> kept;
    kept.reserve(toKeep.size());
    for (size_t i = 0; i < toKeep.size(); ++i) kept.push_back({indexes[i], nodes.Extract(toKeep[i])});

    doc.SetWhitespaceMode(layout);

    // In the order of their indexes, each lands where it was.
    int added = 0;
    for (TKeptNode& entry : kept) {
        const int at = entry.Index + added;
        const TXmlNode& node = *entry.Node;
        nodes.Insert(at, std::move(entry.Node));
        if (layout == wmIndented && !EndsItsLine(node)) {
            auto lineEnd = TkxWhiteSpace::Create(&doc);
            lineEnd->SetMarkupText("\n");
            nodes.Insert(at + 1, std::move(lineEnd));
            ++added;
        }
    }
}

}  // namespace quiddoc::tool

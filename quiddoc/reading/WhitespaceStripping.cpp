// Leaving wmAsRead: text nodes are trimmed, whitespace nodes and top-level
// text go.
#include <memory>
#include <vector>

#include "kxStringTable/kxStringTable.h"
#include "quiddoc/ContainerNode.h"
#include "quiddoc/Document.h"
#include "quiddoc/NodeTraits.h"
#include "quiddoc/TextNodes.h"
#include "quiddoc/text/BlankSpans.h"

namespace quiddoc {

namespace {

// Keeps the entries of list not marked in drop, in their order, freeing the
// others, in one pass (deleting them one by one would shift the tail each
// time). holder, when given, is set as the kept nodes' parent. Answers how
// many of the first headCount entries were kept. all is scratch room, left
// empty.
int KeepUnmarked(TkxNodeList& list, const std::vector<char>& drop, int headCount, TXmlNode* holder,
                 std::vector<std::unique_ptr<TXmlNode>>& all) {
    all.clear();
    while (list.Count() > 0) all.push_back(list.Extract(list.LastItem()));
    int keptHead = 0;
    for (int i = 0, n = static_cast<int>(all.size()); i < n; ++i) {
        std::unique_ptr<TXmlNode>& node = all[static_cast<size_t>(n - 1 - i)];
        if (drop[static_cast<size_t>(i)]) {
            node.reset();
            continue;
        }
        if (i < headCount) ++keptHead;
        TXmlNode* kept = node.get();
        list.Add(std::move(node));
        if (holder) kept->SetParentNode(holder);
    }
    all.clear();
    return keptHead;
}

class TWhitespaceStripper {
public:
    explicit TWhitespaceStripper(TQuiddoc& document) : document_(document) {}

    void Run() {
        for (TXmlNode* node = document_.FirstNode(); node; node = document_.NextNode(node))
            if (IsContainerNode(node)) StripContainer(*static_cast<TkxContainerNode*>(node));
        StripTopLevel();
    }

private:
    // Trims every plain text node (exactly TkxCharData) and drops those that
    // trimming emptied, and every whitespace node.
    void StripContainer(TkxContainerNode& container) {
        const int count = container.SubNodeCount();
        drop_.assign(static_cast<size_t>(count), 0);
        bool dropping = false;
        for (int i = 0; i < count; ++i) {
            TXmlNode* node = container.SubNodeAt(i);
            bool dropIt = HasNodeTrait(node, ntWhiteSpace);
            if (&node->NodeClass() == &TkxCharData::ClassInfo) dropIt = TrimText(*static_cast<TkxCharData*>(node));
            drop_[static_cast<size_t>(i)] = dropIt;
            dropping = dropping || dropIt;
        }
        if (!dropping) return;
        TXmlNode* valueNode = container.SubNodeAt(container.ValueIndex());
        if (valueNode && drop_[static_cast<size_t>(container.ValueIndex())]) valueNode = nullptr;
        container.SetHeadCount(KeepUnmarked(container.SubNodes(), drop_, container.HeadCount(), &container, taken_));
        container.SetValueIndex(valueNode ? container.IndexOfSubNode(valueNode) : -1);
    }

    // Stores the trimmed markup text (no escaping involved); true when
    // trimming left nothing.
    bool TrimText(TkxCharData& text) {
        TkxSymbolTable& symbols = *document_.SymbolTable();
        const std::string_view stored = symbols.TextView(text.ValueId());
        const std::string_view trimmed = TrimBlankSpan(stored);
        if (trimmed.size() == stored.size()) return false;
        if (trimmed.empty()) return true;
        text.SetValueId(symbols.Intern(trimmed));  // table texts stay in place while it grows
        return false;
    }

    // Drops every top-level node of the text family (text, whitespace,
    // comments, CDATA sections, instructions).
    void StripTopLevel() {
        TkxNodeList& nodes = document_.TopLevelNodes();
        drop_.assign(static_cast<size_t>(nodes.Count()), 0);
        bool dropping = false;
        for (int i = 0; i < nodes.Count(); ++i) {
            drop_[static_cast<size_t>(i)] = IsCharDataNode(nodes.NodeAt(i));
            dropping = dropping || drop_[static_cast<size_t>(i)];
        }
        if (dropping) KeepUnmarked(nodes, drop_, 0, nullptr, taken_);
    }

    TQuiddoc& document_;
    std::vector<char> drop_;
    std::vector<std::unique_ptr<TXmlNode>> taken_;
};

}  // namespace

void TQuiddoc::StripWhitespace() { TWhitespaceStripper(*this).Run(); }

}  // namespace quiddoc

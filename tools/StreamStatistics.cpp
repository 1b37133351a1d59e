/*
 * Counts nodes as the stream reader hands them over. Text, CDATA sections, comments and
 * instructions come whole and are counted with everything under them. Elements come as a start and
 * an end event: the start counts the element and its start-tag nodes, and the pair keeps the count
 * of open elements for the depth.
 */
#include "tools/StreamStatistics.h"

#include <algorithm>

#include "quiddoc/Element.h"
#include "quiddoc/MarkupNodes.h"
#include "quiddoc/TextNodes.h"

namespace quiddoc::tool {

void TStatisticsCounter::CountOne(const TXmlNode& node) {
    ++stats_.Nodes;
    // A kind past the last slot is counted in the last slot, so the index stays in range.
    ++stats_.NodesByKind[std::min<size_t>(static_cast<size_t>(node.GetKind()), kNodeKindCount - 1)];
}

void TStatisticsCounter::CountTree(const TXmlNode& node) {
    // An explicit stack instead of recursion, so a deep subtree does not deepen the call stack.
    // The order of visits does not change the counts.
    std::vector<const TXmlNode*> pending{&node};
    while (!pending.empty()) {
        const TXmlNode* current = pending.back();
        pending.pop_back();
        CountOne(*current);
        for (int i = 0; i < current->SubNodeCount(); ++i) pending.push_back(current->SubNodeAt(i));
    }
}

void TStatisticsCounter::Text(TkxCharData& text, int) { CountTree(text); }
void TStatisticsCounter::CData(TkxCData& section, int) { CountTree(section); }
void TStatisticsCounter::Comment(TkxComment& comment, int) { CountTree(comment); }
void TStatisticsCounter::Instruction(TkxInstruction& instruction, int) { CountTree(instruction); }

void TStatisticsCounter::StartElement(TkxElement& element, int) {
    CountOne(element);
    // The start tag's nodes (attributes, whitespace) come with the element;
    // its children come as events of their own.
    for (int i = 0; i < element.HeadNodeCount(); ++i) CountTree(*element.SubNodeAt(i));
    // Only nodes of kind Element count toward the depth. openIsElement_ records the choice so that
    // the matching EndElement undoes the same step: a root with one child element gives depth 2.
    const bool isElement = element.GetKind() == TkxNodeKind::Element;
    openIsElement_.push_back(isElement);
    if (isElement) stats_.MaximumDepth = std::max(stats_.MaximumDepth, ++elementsOpen_);
}

void TStatisticsCounter::EndElement(TkxElement&, int, bool) {
    // Each EndElement must match an earlier StartElement, or back() is taken on an empty vector.
    if (openIsElement_.back()) --elementsOpen_;
    openIsElement_.pop_back();
}

}  // namespace quiddoc::tool

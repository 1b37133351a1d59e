// The counts of quiddoc stats taken while the document is read as a stream:
// the same numbers that a walk over the loaded tree gives (every node, the
// head nodes of start tags and the sub-trees of declarations and the
// DOCTYPE included).
#pragma once

#include <vector>

#include "quiddoc/streaming/StreamHandler.h"
#include "tools/DocumentStatistics.h"

namespace quiddoc::tool {

class TStatisticsCounter : public TkxStreamHandler {
public:
    const TDocumentStatistics& Statistics() const { return stats_; }
    void SetDistinctStrings(int64_t count) { stats_.DistinctStrings = count; }

    void StartElement(TkxElement& element, int depth) override;
    void EndElement(TkxElement& element, int depth, bool complete) override;
    void Text(TkxCharData& text, int) override;
    void CData(TkxCData& section, int) override;
    void Comment(TkxComment& comment, int) override;
    void Instruction(TkxInstruction& instruction, int) override;
    void Markup(TXmlNode& node, int) override { CountTree(node); }

private:
    void CountOne(const TXmlNode& node);
    // The node and everything below it.
    void CountTree(const TXmlNode& node);

    TDocumentStatistics stats_;
    std::vector<bool> openIsElement_;  // per open element: of kind Element
    int64_t elementsOpen_ = 0;
};

}  // namespace quiddoc::tool

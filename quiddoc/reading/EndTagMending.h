// The pass after a load with MendEndTags: elements whose names were recorded
// while end tags were recovered give up their content, which moves out right
// behind them.
#pragma once

namespace quiddoc {

class TQuiddoc;
class TkxClosedNameList;

// Visits the document in document order; every node whose name is listed and
// that has a parent moves its sub-nodes after its head nodes, in their order,
// to the parent right after itself, and reports "correctly closed node". The
// moved nodes are visited next and mended in turn. A listed top-level node
// has no parent and keeps its sub-nodes.
void MendClosedElements(TQuiddoc& document, const TkxClosedNameList& names);

}  // namespace quiddoc

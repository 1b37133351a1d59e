// The flat dump of an element tree: one line per element
// ("<path>.<name>=<value>") and one per attribute ("<path>-><name>=[<value>]").
#pragma once

#include <string>

#include "app/ConsoleOutput.h"

namespace quiddoc {

class TXmlNode;

// Writes the lines of node and everything below it, in document order, each
// ending with CR LF. Walks the tree with an explicit stack, so the depth of
// the document does not matter.
void DumpNode(TXmlNode* node, const std::string& path, TConsoleOutput& out);

}  // namespace quiddoc

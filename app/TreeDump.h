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

class TQuiddoc;

// TAVO's dump of the tree: loads the file into doc in wmIndented (the
// binary form, read as stored, is stripped afterwards) and dumps the root
// element with the path "Root"; nothing without a root element.
void TreeDumpFile(TQuiddoc& doc, const std::string& fileName, TConsoleOutput& out);
// The same after the load: doc already holds the document.
void DumpLoadedDocument(TQuiddoc& doc, TConsoleOutput& out);

}  // namespace quiddoc

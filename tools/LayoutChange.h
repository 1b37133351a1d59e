// Switching a loaded document to the indented or plain layout without losing
// top-level markup: the document drops every top-level comment, processing
// instruction, CDATA section and text when it leaves the as-read layout;
// these keep their places here (text trimmed, blank text dropped).
#pragma once

#include "quiddoc/Document.h"

namespace quiddoc::tool {

// doc.SetWhitespaceMode(layout), keeping the top-level markup. In the
// indented layout each kept node ends its line.
void ChangeLayoutKeepingMarkup(TQuiddoc& doc, TkxWhitespaceMode layout);

}  // namespace quiddoc::tool

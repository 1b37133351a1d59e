// Setting the encoding a document is saved in, with an XML declaration that
// names it so that the output reads back.
#pragma once

#include "quiddoc/Document.h"
#include "tools/EncodingChoice.h"

namespace quiddoc::tool {

// The document saves in the chosen encoding. A declaration at the start gets
// the encoding's name; without one, a declaration (version "1.0") is added for
// every encoding but UTF-8 and UTF-16, which readers recognise without it.
void SetOutputEncoding(TQuiddoc& doc, const TEncodingChoice& choice);

}  // namespace quiddoc::tool

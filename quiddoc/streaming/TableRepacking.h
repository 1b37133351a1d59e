// Keeping a document's string table to what its nodes use: while a stream is
// read, the nodes that have been handed over are freed, but their texts stay
// in the table, which would grow with the document.
#pragma once

namespace quiddoc {

class TQuiddoc;

// Empties the document's string table and interns again the texts that its
// remaining nodes hold (names, values, attribute values, the DOCTYPE's
// identifiers), giving each node its new ids. Only for a moment when no
// reader holds an id or a view of the table.
void RepackSymbolTable(TQuiddoc& document);

}  // namespace quiddoc

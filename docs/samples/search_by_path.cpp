// Finding nodes by name or by path.
#include <string>

#include "SampleCheck.h"
#include "quiddoc/Quiddoc.h"

using namespace quiddoc;

int main() {
    TQuiddoc doc;
    doc.LoadFromText(
        "<catalog><book><title>One</title><price>12.50</price></book>"
        "<book><title>Two</title><price>7</price></book><magazine><title>Three</title></magazine></catalog>");
    TXmlNode* catalog = doc.RootElement();

    // A name finds the first descendant of that name, in document order.
    TXmlNode* firstPrice = catalog->SearchDescendant("price");
    // A text starting with "/" is a path from the top of the document.
    TXmlNode* magazineTitle = catalog->SearchDescendant("/catalog/magazine/title");
    SAMPLE_CHECK(firstPrice->GetValue() == "12.50");
    SAMPLE_CHECK(magazineTitle->GetValue() == "Three");
    SAMPLE_CHECK(magazineTitle->PathText() == "/catalog/magazine/title");

    // Every match, in document order.
    TkxNodeRefs bookTitles;
    catalog->CollectDescendants("/catalog/book/title", bookTitles);
    SAMPLE_CHECK(bookTitles.size() == 2);
    SAMPLE_CHECK(bookTitles[1]->GetValue() == "Two");

    // Lookups never fail: they answer nullptr (or an empty list).
    SAMPLE_CHECK(catalog->SearchDescendant("isbn") == nullptr);
    // Names compare without regard to ASCII letter case.
    SAMPLE_CHECK(catalog->SearchDescendant("TITLE") != nullptr);
    return 0;
}

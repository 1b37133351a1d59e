// Loading a document and walking its elements and attributes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "SampleCheck.h"
#include "quiddoc/Quiddoc.h"

using namespace quiddoc;

int main() {
    const std::string fileName =
        (std::filesystem::temp_directory_path() / ("guide_" + std::to_string(::getpid()) + ".xml")).string();
    std::ofstream(fileName) << "<?xml version=\"1.0\"?>\n"
                               "<catalog version=\"2\">\n"
                               "  <book id=\"b1\"><title> The Art of Markup </title><price>12.50</price></book>\n"
                               "  <book id=\"b2\"><title>Fish &amp; Chips</title></book>\n"
                               "</catalog>\n";

    TQuiddoc doc;
    doc.LoadFromFile(fileName);          // XML text in any supported encoding, or binary XML
    doc.SetWhitespaceMode(wmIndented);   // trim text, drop whitespace-only nodes

    TXmlNode* catalog = doc.RootElement();                  // first top-level element
    std::string version = catalog->AttrValueNamed("version");  // "2"
    for (int i = 0; i < catalog->ChildElementCount(); ++i) {
        TXmlNode* book = catalog->ChildElementAt(i);
        std::printf("%s: %s\n", book->AttrValueNamed("id").c_str(),
                    book->SubNodeTextOr("title", "(untitled)").c_str());
    }
    SAMPLE_CHECK(version == "2");
    SAMPLE_CHECK(catalog->ChildElementCount() == 2);
    SAMPLE_CHECK(catalog->ChildElementAt(0)->SubNodeTextOr("title", "") == "The Art of Markup");

    TXmlNode* second = catalog->ChildElementAt(1);
    TXmlNode* title = second->SubNodeNamed("title");  // nullptr when there is none
    std::string text = title->GetValue();             // entities resolved: "Fish & Chips"
    for (int i = 0; i < second->AttrCount(); ++i)
        std::printf("%s=%s\n", second->AttrNameAt(i).c_str(), second->AttrValueAt(i).c_str());
    SAMPLE_CHECK(text == "Fish & Chips");
    SAMPLE_CHECK(second->SubNodeNamed("price") == nullptr);

    // Every node in document order, attributes and text included.
    int elements = 0;
    for (TXmlNode* node = doc.FirstNode(); node; node = doc.NextNode(node))
        if (node->GetKind() == TkxNodeKind::Element) ++elements;
    SAMPLE_CHECK(elements == 6);

    // The same walk reading values in place (no copy unless one is needed).
    int matches = 0;
    std::string scratch;
    for (TXmlNode* node = doc.FirstNode(); node; node = doc.NextNode(node))
        if (node->ValueView(scratch) == "Fish & Chips") ++matches;
    SAMPLE_CHECK(matches == 2);  // the title element and its text node

    doc.LoadFromText("<note>loaded from a string</note>");
    SAMPLE_CHECK(doc.RootElement()->GetValue() == "loaded from a string");

    doc.LoadFromText("<price currency=\"&#x20AC;\">&#49;2.50</price>");
    TXmlNode* price = doc.RootElement();
    std::string asWritten = price->GetValue();       // "&#49;2.50": references kept by default
    doc.SetResolveCharRefs(true);
    std::string resolved = price->GetValue();        // "12.50"
    std::string currency = price->AttrValueNamed("currency");  // U+20AC, in UTF-8
    SAMPLE_CHECK(asWritten == "&#49;2.50");
    SAMPLE_CHECK(resolved == "12.50" && price->ValueFloatOr(0.0) == 12.5);
    SAMPLE_CHECK(currency == "\xE2\x82\xAC");
    SAMPLE_CHECK(doc.SaveToUtf8Text().find("<price currency=\"&#x20AC;\">&#49;2.50</price>") == 0);  // saved as read
    std::filesystem::remove(fileName);
    return 0;
}

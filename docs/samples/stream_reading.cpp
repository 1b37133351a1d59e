// Reading a document of any size as a stream of events.
#include <cstdio>
#include <map>
#include <string>

#include "SampleCheck.h"
#include "quiddoc/Quiddoc.h"

using namespace quiddoc;

// Totals the prices of every item by its category attribute.
class TPriceTotals : public TkxStreamHandler {
public:
    std::map<std::string, double> Totals;

    void StartElement(TkxElement& element, int) override {
        if (element.GetName() == "item") category_ = element.AttrValueNamed("category");
    }
    void EndElement(TkxElement& element, int, bool) override {
        if (element.GetName() == "price") Totals[category_] += std::stod(element.GetValue());
    }

private:
    std::string category_;
};

int main() {
    const std::string catalogue =
        "<catalogue>"
        "<item category=\"tea\"><name>Sencha</name><price>4.50</price></item>"
        "<item category=\"coffee\"><name>Mocha</name><price>6.00</price></item>"
        "<item category=\"tea\"><name>Assam</name><price>3.25</price></item>"
        "</catalogue>";

    TQuiddoc doc;                        // options and OnMessage apply as to a load
    doc.SetWhitespaceMode(wmIndented);
    TPriceTotals totals;
    TkxStreamReader reader(doc, totals);
    reader.ReadText(catalogue);          // or ReadFile(name), ReadStream(stream)
    std::printf("tea %.2f, coffee %.2f\n", totals.Totals["tea"], totals.Totals["coffee"]);
    // tea 7.75, coffee 6.00
    SAMPLE_CHECK(totals.Totals["tea"] == 7.75 && totals.Totals["coffee"] == 6.0);
    SAMPLE_CHECK(doc.TopLevelNodes().Count() == 0);  // every node was freed once handed over

    // A handler may end the reading early, as with a load.
    struct TFirstName : TkxStreamHandler {
        TQuiddoc* Doc = nullptr;
        std::string Name;
        void EndElement(TkxElement& element, int, bool) override {
            if (element.GetName() != "name") return;
            Name = element.GetValue();
            Doc->SetStopLoading(true);
        }
    } first;
    first.Doc = &doc;
    TkxStreamReader firstReader(doc, first);
    firstReader.ReadText(catalogue);
    SAMPLE_CHECK(first.Name == "Sencha");
    return 0;
}

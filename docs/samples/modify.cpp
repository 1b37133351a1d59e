// Building and changing a document.
#include <memory>
#include <string>

#include "SampleCheck.h"
#include "quiddoc/Quiddoc.h"

using namespace quiddoc;

int main() {
    TQuiddoc doc(nullptr, true, false, true, "order");  // declaration + root element "order"
    TXmlNode* order = doc.RootElement();
    order->AddNewAttr("id", "17");

    TXmlNode* line = order->AppendNewSubNode("line");   // a new child element
    line->AddNewAttr("sku", "A-1");
    line->SetValue("3 < 4 & fine");                     // escaped on the way in

    std::unique_ptr<TkxElement> note = doc.MakeElement("note");  // made, not yet inserted
    note->SetValue("fragile");
    order->AddSubNode(std::move(note));                 // the order takes ownership

    TXmlNode* customer = order->FindOrAddSubNode("customer");  // finds it or appends it
    customer->SetValue("ACME");
    order->FindOrAddSubNode("customer")->SetValue("ACME Ltd");  // the same node again

    doc.SetLineBreakStyle(lbLF);
    SAMPLE_CHECK(doc.SaveToUtf8Text() ==
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                 "<order id=\"17\"><line sku=\"A-1\">3 &lt; 4 &amp; fine</line><note>fragile</note>"
                 "<customer>ACME Ltd</customer></order>");

    order->SubNodeNamed("note")->RemoveFromParent();    // frees the node
    order->DeleteChildElementAt(0);                     // the first child element: line
    order->SetAttrValueNamed("id", "18");               // an attribute that exists
    order->SetAttrValueNamed("state", "open");          // a new one, written after id
    SAMPLE_CHECK(doc.SaveToUtf8Text() ==
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                 "<order id=\"18\" state=\"open\"><customer>ACME Ltd</customer></order>");

    TXmlNode* archive = order->AppendNewSubNode("archive");
    archive->AddSubNode(order->DetachSubNode(customer));  // moved: taken out, added elsewhere

    TQuiddoc other;
    other.LoadFromText("<customer>Globex</customer>");
    std::string refusal;
    try {
        archive->AddSubNode(other.MakeElement("customer"));  // made for the other document
    } catch (const EQuiddocError& e) {
        refusal = e.what();                               // "XML owner is not assigned"
    }
    archive->AppendNewSubNode("")->CopyFrom(other.RootElement());  // a copy is welcome
    SAMPLE_CHECK(refusal == "XML owner is not assigned");
    SAMPLE_CHECK(doc.SaveToUtf8Text() ==
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                 "<order id=\"18\" state=\"open\"><archive><customer>ACME Ltd</customer>"
                 "<customer>Globex</customer></archive></order>");
    return 0;
}

// Reading and writing values as numbers, booleans, date-times and binary data.
#include <cstdint>
#include <cstring>
#include <string>

#include "SampleCheck.h"
#include "quiddoc/Quiddoc.h"

using namespace quiddoc;

int main() {
    TQuiddoc doc;
    doc.LoadFromText("<item count=\"12\" price=\"7.5\"><active>TRUE</active><length>2,5</length><weight>oops</weight></item>");
    TXmlNode* item = doc.RootElement();

    int32_t count = item->AttrIntOr("count", 0);           // 12
    double price = item->AttrFloatOr("price", 0.0);        // 7.5
    double length = item->SubNodeFloatOr("length", 0.0);   // 2.5: here a comma counts as a decimal point
    bool active = item->SubNodeBoolOr("active", false);    // true ("true", "1", any letter case)
    double weight = item->SubNodeFloatOr("weight", -1.0);  // -1: the text is no number
    SAMPLE_CHECK(count == 12);
    SAMPLE_CHECK(price == 7.5);
    SAMPLE_CHECK(length == 2.5);
    SAMPLE_CHECK(active);
    SAMPLE_CHECK(weight == -1.0);

    // Readers without a default raise EConvertError for a text they cannot read.
    bool raised = false;
    try {
        item->SubNodeNamed("weight")->ValueFloat();
    } catch (const EConvertError&) {
        raised = true;
    }
    SAMPLE_CHECK(raised);

    // Writers take a default as well: with KeepDefaultValues off, a value
    // equal to it is not written.
    const TkxDateTime shipped = CombineDateAndTime(EncodeDate(2024, 3, 1), EncodeTime(9, 30, 0, 0));
    item->PutAttrInt("count", 13, 0);
    item->PutSubNodeFloat("weight", 2.25, 0.0);
    item->PutSubNodeBool("active", false, true);
    item->PutSubNodeDateTime("shipped", shipped, 0.0);  // "2024-03-01T09:30:00Z"
    SAMPLE_CHECK(item->AttrValueNamed("count") == "13");
    SAMPLE_CHECK(item->SubNodeTextOr("weight", "") == "2.25");
    SAMPLE_CHECK(item->SubNodeTextOr("active", "") == "false");
    SAMPLE_CHECK(item->SubNodeTextOr("shipped", "") == "2024-03-01T09:30:00Z");
    SAMPLE_CHECK(item->SubNodeDateTimeOr("shipped", 0.0) == shipped);

    // Binary data travels as base64 in the value.
    const unsigned char bytes[] = {0xDE, 0xAD, 0xBE, 0xEF};
    TXmlNode* blob = item->AppendNewSubNode("blob");
    blob->WriteBinaryValue(bytes, sizeof bytes);
    unsigned char back[4] = {};
    blob->ReadBinaryValue(back, blob->BinaryValueSize(), bfBase64);
    SAMPLE_CHECK(blob->GetValue() == "3q2+7w==");
    SAMPLE_CHECK(std::memcmp(back, bytes, sizeof bytes) == 0);
    return 0;
}

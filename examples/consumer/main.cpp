// Uses the installed library: reads a document from text, looks into it,
// stores it as zlib-compressed binary XML and reads that back.
#include <cstdio>
#include <string>

#include "binxml/zlib/ZlibCoder.h"
#include "quiddoc/Quiddoc.h"

using namespace quiddoc;

int main() {
    TQuiddoc doc;
    doc.LoadFromText("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                     "<order id=\"17\"><line sku=\"A-1\" qty=\"3\"/><line sku=\"B-2\" qty=\"1\"/></order>");
    TXmlNode* order = doc.RootElement();
    // Stops with status 1 before encoding when the parsed tree lacks the root or its expected
    // content.
    if (!order || order->ChildElementCount() != 2 || order->AttrIntOr("id", 0) != 17) {
        std::fprintf(stderr, "consumer: unexpected document\n");
        return 1;
    }

    TkxBinaryXml writer(&doc);
    doc.PrepareBinaryCodec(writer);
    UseZlibCoder(writer);
    TkxFastMemStream binary;
    writer.SaveToStream(binary);

    TQuiddoc copy;
    TkxBinaryXml reader(&copy);
    copy.PrepareBinaryCodec(reader);
    UseZlibCoder(reader);
    // Rewinds so the reader starts at the header the writer put first.
    binary.SetPosition(0);
    reader.LoadFromStream(binary);

    // The UTF-8 text forms of the two documents are compared as the round-trip check.
    if (copy.SaveToUtf8Text() != doc.SaveToUtf8Text()) {
        std::fprintf(stderr, "consumer: binary round trip differs\n");
        return 1;
    }
    // order still belongs to doc, which the binary save leaves unchanged.
    std::printf("consumer: %d lines, %lld bytes of compressed binary XML\n", order->ChildElementCount(),
                static_cast<long long>(binary.Size()));
    return 0;
}

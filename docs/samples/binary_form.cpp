// The compact binary form, plain and zlib-compressed.
#include <string>

#include "SampleCheck.h"
#include "binxml/zlib/ZlibCoder.h"
#include "quiddoc/Quiddoc.h"

using namespace quiddoc;

int main() {
    TQuiddoc doc;
    std::string xml = "<log>";
    for (int i = 0; i < 100; ++i) xml += "<entry level=\"info\">service started</entry>";
    doc.LoadFromText(xml + "</log>");

    // Plain binary XML: every load entry point recognises it by its "$BXM" start.
    TkxFastMemStream binary;
    doc.SaveToBinaryStream(binary);
    TQuiddoc copy;
    binary.SetPosition(0);
    copy.LoadFromStream(binary);
    SAMPLE_CHECK(copy.SaveToUtf8Text() == doc.SaveToUtf8Text());

    // Compressed: set the zlib coder on a codec of your own (link Quiddoc::zlib).
    TkxBinaryXml writer(&doc);
    doc.PrepareBinaryCodec(writer);
    UseZlibCoder(writer);
    TkxFastMemStream compressed;
    writer.SaveToStream(compressed);
    SAMPLE_CHECK(compressed.Size() < binary.Size());

    TQuiddoc unpacked;
    TkxBinaryXml reader(&unpacked);
    unpacked.PrepareBinaryCodec(reader);
    UseZlibCoder(reader);                  // reads "zlib" and plain payloads alike
    compressed.SetPosition(0);
    reader.LoadFromStream(compressed);     // decodes in place: the stream now holds the plain form
    SAMPLE_CHECK(unpacked.SaveToUtf8Text() == doc.SaveToUtf8Text());
    return 0;
}

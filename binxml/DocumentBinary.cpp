// The binary entry points of TQuiddoc: each loads or saves through a
// TkxBinaryXml codec made for the one operation.
#include "binxml/BinaryXml.h"
#include "kxStreams/FastMemStream.h"
#include "quiddoc/Document.h"
#include "quiddoc/MarkupNodes.h"
#include "quiddoc/text/EncodingTables.h"

namespace quiddoc {

namespace {
// Passed as the second argument of CodepageByName when the declared encoding is adopted.
constexpr int32_t kDefaultDeclaredCodePage = 65001;
}  // namespace

// Binds the codec to this document. When binaryUnavailable_ is set, it only warns and leaves
// OnEncode and OnDecode as they were; otherwise it clears both handlers. The callers go on with
// the load or save in either case.
void TQuiddoc::PrepareBinaryCodec(TkxBinaryXml& codec) {
    codec.SetDocument(this);
    if (binaryUnavailable_) {
        Report(mlWarning, "binary method not available (check compiler defines)");
        return;
    }
    codec.OnEncode = nullptr;
    codec.OnDecode = nullptr;
}

void TQuiddoc::LoadFromBinaryFile(const std::string& fileName) {
    TkxBinaryXml codec(this);
    PrepareBinaryCodec(codec);
    codec.LoadFromFile(fileName);
}

void TQuiddoc::LoadFromBinaryStream(TkxFastMemStream& stream) {
    TkxBinaryXml codec(this);
    PrepareBinaryCodec(codec);
    codec.LoadFromStream(stream);
    // Only the stream load adopts the declared encoding afterwards. The file load and both saves
    // leave streamEncoding_ and streamCodePage_ unchanged.
    AdoptDeclaredEncoding();
}

void TQuiddoc::AdoptDeclaredEncoding() {
    // Without a declaration node, the stream encoding and code page keep their earlier values.
    if (const TXmlNode* declaration = Declaration()) {
        const std::string encoding = DeclaredEncoding(declaration);
        streamEncoding_ = EncodingByName(encoding);
        streamCodePage_ = CodepageByName(encoding, kDefaultDeclaredCodePage);
    }
}

void TQuiddoc::SaveToBinaryFile(const std::string& fileName) {
    TkxBinaryXml codec(this);
    PrepareBinaryCodec(codec);
    codec.SaveToFile(fileName);
}

void TQuiddoc::SaveToBinaryStream(TStream& stream) {
    TkxBinaryXml codec(this);
    PrepareBinaryCodec(codec);
    codec.SaveToStream(stream);
}

}  // namespace quiddoc

#include "tools/ToolDocument.h"

#include "binxml/BinaryXml.h"
#include "binxml/zlib/ZlibCoder.h"
#include "kxStreams/FastMemStream.h"
#include "quiddoc/EncodingTables.h"
#include "quiddoc/MarkupNodes.h"

namespace quiddoc::tool {

namespace {
constexpr int32_t kDefaultDeclaredCodePage = 65001;
}  // namespace

void TToolDocument::LoadFromBinaryStream(TkxFastMemStream& stream) {
    TkxBinaryXml codec(this);
    PrepareBinaryCodec(codec);
    codec.OnDecode = ZlibDecoder();
    codec.LoadFromStream(stream);
    // Saving as text then uses the encoding that the declaration names.
    if (const TXmlNode* declaration = Declaration()) {
        const std::string encoding = DeclaredEncoding(declaration);
        SetStreamEncoding(EncodingByName(encoding));
        SetStreamCodePage(CodepageByName(encoding, kDefaultDeclaredCodePage));
    }
}

void TToolDocument::SaveToBinaryStream(TStream& stream) {
    TkxBinaryXml codec(this);
    PrepareBinaryCodec(codec);
    if (compressBinary_) codec.OnEncode = ZlibEncoder();
    codec.SaveToStream(stream);
}

}  // namespace quiddoc::tool

/*
 * Both binary paths build a TkxBinaryXml codec on this document and prepare it through
 * PrepareBinaryCodec. Loading always installs the zlib decoder and then adopts the declared
 * encoding; saving installs the zlib encoder only when compressBinary_ is set.
 */
#include "tools/ToolDocument.h"

#include "binxml/BinaryXml.h"
#include "binxml/zlib/ZlibCoder.h"
#include "kxStreams/FastMemStream.h"

namespace quiddoc::tool {

void TToolDocument::LoadFromBinaryStream(TkxFastMemStream& stream) {
    TkxBinaryXml codec(this);
    PrepareBinaryCodec(codec);
    codec.OnDecode = ZlibDecoder();
    codec.LoadFromStream(stream);
    AdoptDeclaredEncoding();
}

void TToolDocument::SaveToBinaryStream(TStream& stream) {
    TkxBinaryXml codec(this);
    PrepareBinaryCodec(codec);
    if (compressBinary_) codec.OnEncode = ZlibEncoder();
    codec.SaveToStream(stream);
}

}  // namespace quiddoc::tool

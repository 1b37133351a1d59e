// A zlib coder for the payload of binary XML, plugged into the OnEncode and
// OnDecode events of TkxBinaryXml. It is a separate library (Quiddoc::zlib),
// so the core library does not depend on zlib.
//
//   TkxBinaryXml codec(&doc);
//   doc.PrepareBinaryCodec(codec);
//   UseZlibCoder(codec);
//   codec.SaveToStream(stream);   // header names the coder "zlib"
#pragma once

#include <string_view>

#include "binxml/BinaryXml.h"

namespace quiddoc {

// The four-character coder name written into the binary header.
constexpr std::string_view ZlibCoderName = "zlib";
// zlib's levels: 0 (store) to 9 (smallest); -1 is zlib's default (6).
constexpr int ZlibDefaultLevel = -1;

// An encoder that deflates the whole source into the target and names the
// coder "zlib". Fails at once with EQuiddocError for a level outside -1..9;
// the encoder fails with EFilerError for a payload of 4 GiB or more, whose
// size the header cannot record.
TkxCoderEvent ZlibEncoder(int level = ZlibDefaultLevel);

// Inflates a "zlib" payload into the target. Fails with EFilerError for
// another coder name, for corrupt or truncated data, for bytes after the end
// of the compressed data, and when the inflated size differs from the plain
// size of the header (output never grows past that size).
TkxCoderEvent ZlibDecoder();

// Sets both coder events of codec. Payloads named "none" are read without
// the decoder, so a codec set up this way reads both forms.
void UseZlibCoder(TkxBinaryXml& codec, int level = ZlibDefaultLevel);

}  // namespace quiddoc

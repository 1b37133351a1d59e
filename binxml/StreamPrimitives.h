// The primitives of the binary XML stream form: the packed cardinal and raw
// text runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "binxml/CardinalDecoder.h"
#include "platform/Stream.h"

namespace quiddoc {

// Reads one cardinal byte by byte. Done with the value; More when the stream
// ended inside the number, TooLong for a number of more than five bytes or
// with bits above bit 31 (value 0 in both cases).
TkxCardinalStep ReadStreamCardinal(TStream& stream, uint32_t& value);

// Reads one cardinal. Fails with EFilerError "invalid cardinal reader" when
// the number runs past five bytes, carries bits above bit 31, or is cut off
// by the end of the stream.
uint32_t ReadPackedCardinal(TStream& stream);

// Writes one cardinal: one to five bytes.
void WritePackedCardinal(TStream& stream, uint32_t value);

// Up to count bytes from the stream: fewer when the stream ends first, none
// for count <= 0. Never reserves more than the stream still holds.
std::string ReadStreamText(TStream& stream, int64_t count);

// The bytes of text, no length; nothing for an empty text.
void WriteStreamText(TStream& stream, std::string_view text);

}  // namespace quiddoc

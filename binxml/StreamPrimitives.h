// The primitives of the binary XML stream form: the packed cardinal and raw
// text runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Stream.h"

namespace quiddoc {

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

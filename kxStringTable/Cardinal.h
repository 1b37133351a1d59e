// The variable-length cardinal of the stream forms: seven bits per byte,
// lowest group first, high bit set on every byte but the last.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Stream.h"

namespace quiddoc {

// Reads one cardinal. Returns false when the stream ends before the last byte,
// when a fifth byte carries bits above bit 31, or when a sixth byte would
// follow (that byte is left unread); value then holds the bits gathered so far.
bool ReadTableCardinal(TStream& stream, uint32_t& value);

// Reads one cardinal; a malformed or cut-off number yields the bits gathered
// so far (0 at the end of the stream).
uint32_t ReadTableCardinal(TStream& stream);

// Writes one cardinal: one to five bytes.
void WriteTableCardinal(TStream& stream, uint32_t value);

// Writes the bytes of text, no length; nothing for an empty text.
void WriteTableText(TStream& stream, std::string_view text);

}  // namespace quiddoc

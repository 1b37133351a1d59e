/*
 * Reads and writes the packed cardinals and raw text of the binary form through a TStream.
 * Cardinal reads pull one byte per Read call into a TkxCardinalDecoder, and the writes hand on to
 * the string table's writers.
 */
#include "binxml/StreamPrimitives.h"

#include <algorithm>

#include "kxStringTable/Cardinal.h"
#include "platform/Exceptions.h"

namespace quiddoc {

TkxCardinalStep ReadStreamCardinal(TStream& stream, uint32_t& value) {
    value = 0;
    TkxCardinalDecoder decoder;
    TkxCardinalStep step = TkxCardinalStep::More;
    uint8_t byte = 0;
    while (step == TkxCardinalStep::More && stream.Read(&byte, 1) == 1) step = decoder.Add(byte);
    if (step == TkxCardinalStep::Done) value = decoder.Value();
    return step;
}

uint32_t ReadPackedCardinal(TStream& stream) {
    uint32_t value = 0;
    // Both More and TooLong become an exception here, so callers get either a whole value or an
    // EFilerError.
    if (ReadStreamCardinal(stream, value) != TkxCardinalStep::Done) throw EFilerError("invalid cardinal reader");
    return value;
}

void WritePackedCardinal(TStream& stream, uint32_t value) { WriteTableCardinal(stream, value); }

std::string ReadStreamText(TStream& stream, int64_t count) {
    // Asks for no more than the stream has left: count 100 with 40 bytes left reads 40. The string
    // is then cut to what Read actually delivered.
    const int64_t available = std::min(count, stream.Size() - stream.Position());
    if (available <= 0) return {};
    std::string text(static_cast<size_t>(available), '\0');
    int64_t done = 0;
    while (done < available) {
        const int64_t n = stream.Read(text.data() + done, available - done);
        if (n <= 0) break;
        done += n;
    }
    text.resize(static_cast<size_t>(done));
    return text;
}

void WriteStreamText(TStream& stream, std::string_view text) { WriteTableText(stream, text); }

}  // namespace quiddoc

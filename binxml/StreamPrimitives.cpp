#include "binxml/StreamPrimitives.h"

#include <algorithm>

#include "kxStringTable/Cardinal.h"
#include "platform/Exceptions.h"

namespace quiddoc {

uint32_t ReadPackedCardinal(TStream& stream) {
    uint32_t value = 0;
    if (!ReadTableCardinal(stream, value)) throw EFilerError("invalid cardinal reader");
    return value;
}

void WritePackedCardinal(TStream& stream, uint32_t value) { WriteTableCardinal(stream, value); }

std::string ReadStreamText(TStream& stream, int64_t count) {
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

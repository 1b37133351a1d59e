/*
 * Copies a string into the stream when it is built and reads the whole content back as a string.
 */
#include "kxStreams/StringStream.h"

namespace quiddoc {

TkxStringStream::TkxStringStream(std::string_view text) : TkxFastMemStream(4096) {
    const auto length = static_cast<int64_t>(text.size());
    // Sizing first grows the capacity once to the whole text before Write copies it.
    SetSize(length);
    Write(text.data(), length);
    SetPosition(0);
}

std::string TkxStringStream::ContentText() {
    const int64_t size = Size();
    if (size == 0) return {};
    std::string content(static_cast<size_t>(size), '\0');
    SetPosition(0);
    ReadBuffer(content.data(), size);
    return content;
}

}  // namespace quiddoc

// Stored texts handed on in their expanded forms without building a string:
// each function calls sink(std::string_view) with consecutive pieces whose
// concatenation is the expanded text. The pieces point into text or into
// static storage.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "quiddoc/text/ByteSearch.h"
#include "quiddoc/text/LineBreakStyle.h"
#include "quiddoc/text/MarkupEscapes.h"

namespace quiddoc {

// The pieces of text with each LF replaced by the line break of style (CR LF
// for every style but lbLF and lbCR).
template <class TSink>
void ForEachExpandedRun(std::string_view text, TkxLineBreakStyle style, TSink&& sink) {
    if (text.empty()) return;
    if (style == lbLF) {
        sink(text);
        return;
    }
    const std::string_view lineBreak = style == lbCR ? std::string_view("\r") : std::string_view("\r\n");
    size_t start = 0;
    while (start < text.size()) {
        const void* hit = std::memchr(text.data() + start, '\n', text.size() - start);
        if (!hit) {
            sink(text.substr(start));
            return;
        }
        const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - text.data());
        if (at > start) sink(text.substr(start, at - start));
        sink(lineBreak);
        start = at + 1;
    }
}

// The pieces of text with its line ends expanded as above and each of the
// five predefined references (exact, case-sensitive) replaced by its
// character, in one left-to-right pass; other references stay as written.
// With charRefs, numeric character references are replaced by their UTF-8
// form as well (CharRefUtf8); such a piece is valid only during its call.
template <class TSink>
void ForEachResolvedRun(std::string_view text, TkxLineBreakStyle style, TSink&& sink, bool charRefs = false) {
    // Under lbLF a line end needs nothing: only '&' is looked for.
    const char lineEnd = style == lbLF ? '&' : '\n';
    const std::string_view lineBreak = style == lbCR ? std::string_view("\r") : std::string_view("\r\n");
    char utf8[4];
    size_t kept = 0;  // start of the part not handed on yet
    auto handOnUpTo = [&](size_t at) {
        if (at > kept) sink(text.substr(kept, at - kept));
    };
    for (size_t from = 0;;) {
        const size_t at = FindEitherByte(text, from, '&', lineEnd);
        if (at == text.size()) break;
        from = at + 1;
        if (text[at] == '\n') {
            handOnUpTo(at);
            sink(lineBreak);
            kept = from;
            continue;
        }
        // A reference ends at the next ';', unless another '&' comes first.
        size_t end = from;
        while (end < text.size() && text[end] != ';' && text[end] != '&') ++end;
        if (end == text.size() || text[end] == '&') continue;
        const std::string_view reference = text.substr(at, end - at + 1);
        std::string_view resolved;
        if (const TkxPredefinedEntity* entity = PredefinedEntityOf(reference))
            resolved = std::string_view(&entity->Char, 1);
        else if (const size_t length = charRefs ? CharRefUtf8(reference, utf8) : 0)
            resolved = std::string_view(utf8, length);
        else
            continue;  // stays as written; line ends inside it are still expanded
        handOnUpTo(at);
        sink(resolved);
        kept = from = end + 1;
    }
    handOnUpTo(text.size());
}

// The index of the first byte of text that ForEachResolvedRun(text, style,
// ...) may hand on other than as written (an '&', or a LF unless style is
// lbLF); text.size() when it hands text on unchanged.
inline size_t FirstByteToResolve(std::string_view text, TkxLineBreakStyle style) {
    return FindEitherByte(text, 0, '&', style == lbLF ? '&' : '\n');
}

// A short text of ForEachResolvedRun's kind written out at once: the line
// ends of text from index plain on (the bytes before it need nothing) are
// expanded to the line break of style, the result written to out, which
// has room for twice text.size() bytes, and its length answered. Answers
// std::string_view::npos, leaving the rest of the work to
// ForEachResolvedRun, when text holds an '&'. A byte at a time, which for
// texts of a few bytes (indentation, short lines) costs less than the
// searches and pieces of the general way.
inline size_t ExpandShortText(std::string_view text, size_t plain, TkxLineBreakStyle style, char* out) {
    std::memcpy(out, text.data(), plain);
    char* end = out + plain;
    const char lineBreakEnd = style == lbCR ? '\r' : '\n';
    const size_t lineBreakSize = style == lbLF || style == lbCR ? 1 : 2;
    for (size_t i = plain; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            end[0] = '\r';
            end[lineBreakSize - 1] = lineBreakEnd;
            end += lineBreakSize;
        } else if (c == '&') {
            return std::string_view::npos;
        } else {
            *end++ = c;
        }
    }
    return static_cast<size_t>(end - out);
}

}  // namespace quiddoc

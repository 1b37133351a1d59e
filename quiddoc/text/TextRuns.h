// Stored texts handed on in their expanded forms without building a string:
// each function calls sink(std::string_view) with consecutive pieces whose
// concatenation is the expanded text. The pieces point into text or into
// static storage.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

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
    char utf8[4];
    size_t kept = 0;  // start of the part not handed on yet
    size_t from = 0;  // where the search for the next '&' goes on
    while (from < text.size()) {
        const void* hit = std::memchr(text.data() + from, '&', text.size() - from);
        if (!hit) break;
        const size_t amp = static_cast<size_t>(static_cast<const char*>(hit) - text.data());
        size_t end = amp + 1;
        while (end < text.size() && text[end] != ';' && text[end] != '&') ++end;
        if (end == text.size()) break;  // no ';' further on: the rest stays as it is
        if (text[end] == '&') {
            from = end;
            continue;
        }
        const std::string_view reference = text.substr(amp, end - amp + 1);
        if (const TkxPredefinedEntity* entity = PredefinedEntityOf(reference)) {
            ForEachExpandedRun(text.substr(kept, amp - kept), style, sink);
            sink(std::string_view(&entity->Char, 1));
            kept = end + 1;
        } else if (const size_t length = charRefs ? CharRefUtf8(reference, utf8) : 0) {
            ForEachExpandedRun(text.substr(kept, amp - kept), style, sink);
            sink(std::string_view(utf8, length));
            kept = end + 1;
        }
        from = end + 1;
    }
    ForEachExpandedRun(text.substr(kept), style, sink);
}

}  // namespace quiddoc

// TkxAttributeValueWord: where an attribute keeps its value, in one word.
// Either the value itself, {string id, quote style}, tagged by the low bit
// set; or the address of the TkxQuotedText that holds it (low bit clear:
// nodes are at least 8-byte aligned). Only this class packs and unpacks it.
#pragma once

#include <cstdint>

#include "quiddoc/Options.h"

namespace quiddoc {

class TkxQuotedText;

class TkxAttributeValueWord {
public:
    // A new attribute's value: the empty text, double quotes.
    TkxAttributeValueWord() = default;

    bool HoldsLiteral() const { return (word_ & kInlineTag) == 0; }

    // The inline value (HoldsLiteral false).
    int32_t InlineValueId() const { return static_cast<int32_t>(static_cast<uint32_t>(word_ >> kIdShift)); }
    // The whole byte is kept: a binary file may carry any style value, and it
    // is written back as read.
    TkxQuoteStyle InlineQuoteStyle() const { return static_cast<TkxQuoteStyle>((word_ >> kStyleShift) & 0xFF); }
    void SetInline(int32_t id, TkxQuoteStyle style) { word_ = Packed(id, style); }
    void SetInlineValueId(int32_t id) { SetInline(id, InlineQuoteStyle()); }
    void SetInlineQuoteStyle(TkxQuoteStyle style) { SetInline(InlineValueId(), style); }

    // The literal that holds the value (HoldsLiteral true).
    TkxQuotedText* Literal() const { return reinterpret_cast<TkxQuotedText*>(static_cast<uintptr_t>(word_)); }
    void SetLiteral(TkxQuotedText* literal) { word_ = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(literal)); }

private:
    static constexpr uint64_t kInlineTag = 1;
    static constexpr unsigned kStyleShift = 8;
    static constexpr unsigned kIdShift = 32;

    static constexpr uint64_t Packed(int32_t id, TkxQuoteStyle style) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(id)) << kIdShift) |
               (static_cast<uint64_t>(static_cast<uint8_t>(style)) << kStyleShift) | kInlineTag;
    }

    static_assert(sizeof(uintptr_t) <= sizeof(uint64_t), "an address must fit in the word");

    uint64_t word_ = Packed(0, qsDouble);
};

}  // namespace quiddoc

// TkxAttributeValueWord: where an attribute keeps its value, in 32 bits.
// Either the value itself, {string id, quote style}, tagged by the low bit
// set; or a reference to the TkxQuotedText that holds it (NearNodeRef.h; the
// low bit clear, the next one set when the literal is far and its address is
// in the side table). Only this class packs and unpacks it.
//
// The inline form takes ids below 2^30 and the quote styles qsDouble and
// qsSingle; the attribute keeps any other value in its literal
// (FitsInline).
#pragma once

#include <cstdint>

#include "quiddoc/NearNodeRef.h"
#include "quiddoc/Options.h"

namespace quiddoc {

class TkxQuotedText;

class TkxAttributeValueWord {
public:
    // A new attribute's value: the empty text, double quotes.
    TkxAttributeValueWord() = default;
    TkxAttributeValueWord(const TkxAttributeValueWord&) = delete;
    TkxAttributeValueWord& operator=(const TkxAttributeValueWord&) = delete;
    ~TkxAttributeValueWord() {
        if (word_ == kFarLiteral) internal::ForgetFarRefAt(this);
    }

    bool HoldsLiteral() const { return (word_ & kInlineTag) == 0; }

    static bool FitsInline(int32_t id, TkxQuoteStyle style) {
        return id >= 0 && id <= kMaxInlineId && (style == qsDouble || style == qsSingle);
    }
    // The inline value (HoldsLiteral false).
    int32_t InlineValueId() const { return static_cast<int32_t>(word_ >> kIdShift); }
    TkxQuoteStyle InlineQuoteStyle() const { return (word_ & kSingleTag) ? qsSingle : qsDouble; }
    // Only for a value that FitsInline.
    void SetInline(int32_t id, TkxQuoteStyle style) {
        word_ = (static_cast<uint32_t>(id) << kIdShift) | (style == qsSingle ? kSingleTag : 0) | kInlineTag;
    }

    // The literal that holds the value (HoldsLiteral true).
    TkxQuotedText* Literal() const {
        TXmlNode* literal = word_ == kFarLiteral ? internal::FarRefAt(this) : internal::DecodeNearRef(Base(), word_);
        return reinterpret_cast<TkxQuotedText*>(literal);
    }
    // Once per attribute: the inline value is given up for good.
    void SetLiteral(TkxQuotedText* literal) {
        const TXmlNode* node = reinterpret_cast<const TXmlNode*>(literal);
        uint32_t near;
        if (internal::EncodeNearRef(Base(), node, near)) {
            word_ = near;
        } else {
            internal::SetFarRefAt(this, const_cast<TXmlNode*>(node));
            word_ = kFarLiteral;
        }
    }

private:
    // Near references count from the 8-byte boundary at or below the word:
    // the word itself sits in the second half of an 8-byte unit.
    const void* Base() const { return reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(this) & ~uintptr_t{7}); }

    static constexpr uint32_t kInlineTag = 1;
    static constexpr uint32_t kSingleTag = 2;
    static constexpr unsigned kIdShift = 2;
    static constexpr int32_t kMaxInlineId = (int32_t{1} << 30) - 1;
    // Not a near reference: its free bits are not clear.
    static constexpr uint32_t kFarLiteral = 2;
    static_assert(internal::kNearRefFreeBits == 3);

    uint32_t word_ = kInlineTag;  // id 0, qsDouble
};

}  // namespace quiddoc

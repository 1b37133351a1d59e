/*
 * Feed runs a small state machine whose state is kept across calls, so a character may be split
 * between pieces. A lead byte sets how many continuation bytes must follow and the allowed range
 * for the first one. Each continuation byte is checked against that range, and the range then
 * resets to 0x80-0xBF.
 */
#include "tools/Utf8Validator.h"

namespace quiddoc::tool {

void TUtf8Validator::Feed(std::string_view bytes) noexcept {
    for (const char c : bytes) {
        if (!valid_) return;
        const auto b = static_cast<unsigned char>(c);
        if (pending_ > 0) {
            if (b < low_ || b > high_) {
                valid_ = false;
                return;
            }
            --pending_;
            low_ = 0x80;
            high_ = 0xBF;
            continue;
        }
        low_ = 0x80;
        high_ = 0xBF;
        if (b < 0x80) continue;
        // Lead bytes 0xC0, 0xC1 and 0xF5-0xFF, and stray continuation bytes 0x80-0xBF, reach the
        // final else and fail.
        if (b >= 0xC2 && b <= 0xDF) {
            pending_ = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            pending_ = 2;
            if (b == 0xE0) low_ = 0xA0;   // overlong
            if (b == 0xED) high_ = 0x9F;  // surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            pending_ = 3;
            if (b == 0xF0) low_ = 0x90;   // overlong
            if (b == 0xF4) high_ = 0x8F;  // above U+10FFFF
        } else {
            valid_ = false;
        }
    }
}

}  // namespace quiddoc::tool

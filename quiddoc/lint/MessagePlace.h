// The place a library message ends with: " at pos N", " at line L (pos N)"
// or " at line L (streampos N)", N counting bytes of the converted UTF-8 text
// from 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quiddoc {

struct TkxPlacedMessage {
    std::string Text;            // without the place
    std::optional<int64_t> Pos;  // none when the message names no real place
};

TkxPlacedMessage SplitMessagePlace(std::string_view message);

}  // namespace quiddoc

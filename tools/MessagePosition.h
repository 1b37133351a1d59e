// The library's messages end in the place they concern: " at pos N",
// " at line L (pos N)" or " at line L (streampos N)", N counting bytes of the
// converted UTF-8 text from 0 and L line feeds before it. The tool shows the
// place as LINE:COL before the message instead.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quiddoc::tool {

struct TPositionedText {
    std::string Text;            // without the place
    std::optional<int64_t> Pos;  // none when the message names no real place
};

TPositionedText SplitPosition(std::string_view message);

}  // namespace quiddoc::tool

#include "tools/MessagePosition.h"

#include "quiddoc/lint/MessagePlace.h"

namespace quiddoc::tool {

// The library's lint reads the place the same way.
TPositionedText SplitPosition(std::string_view message) {
    TkxPlacedMessage placed = SplitMessagePlace(message);
    return {std::move(placed.Text), placed.Pos};
}

}  // namespace quiddoc::tool

// Memory stream over a copy of a string, read back whole as a string: the way
// documents are loaded from and saved into strings.
#pragma once

#include <string>
#include <string_view>

#include "kxStreams/FastMemStream.h"

namespace quiddoc {

class TkxStringStream : public TkxFastMemStream {
public:
    // Holds its own copy of the text; the position starts at 0.
    explicit TkxStringStream(std::string_view text = {});

    const char* ClassName() const override { return "TkxStringStream"; }

    // The whole content, read from position 0; the position ends at the end.
    // An empty stream answers "" and keeps its position.
    std::string ContentText();
};

}  // namespace quiddoc

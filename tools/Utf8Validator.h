// Strict UTF-8 validation of a text fed in pieces (a sequence may be cut
// between pieces): no overlong forms, no surrogates, nothing above U+10FFFF.
#pragma once

#include <string_view>

namespace quiddoc::tool {

class TUtf8Validator {
public:
    void Feed(std::string_view bytes) noexcept;
    // Everything fed so far is valid UTF-8 and ends on a whole character.
    bool Valid() const noexcept { return valid_ && pending_ == 0; }

private:
    bool valid_ = true;
    int pending_ = 0;        // continuation bytes still expected
    unsigned char low_ = 0;  // bounds of the next continuation byte
    unsigned char high_ = 0;
};

}  // namespace quiddoc::tool

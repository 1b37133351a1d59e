// A loaded text source read a second time as the document read it (same
// encoding detection, the encoding the document settled on), giving the
// whole converted text that the load went through piece by piece.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quiddoc/Quiddoc.h"

namespace quiddoc {

struct TkxConvertedText {
    std::string Text;       // UTF-8, line ends folded to LF, no byte-order mark
    bool FromUtf16 = false;  // valid UTF-8 by construction
    std::optional<TkxTextEncoding> SettledEncoding;  // when the first bytes settled it
    // Offsets in Text of the U+FFFD that stands for a UTF-16 surrogate
    // without its pair (the conversion replaces it without a message).
    std::vector<int64_t> UnpairedSurrogates;
};

// Reads source from its start; doc has just loaded it.
TkxConvertedText ReadConvertedText(TStream& source, const TQuiddoc& doc);

struct TkxSourceEncoding {
    TkxTextEncoding Encoding = teUtf8;  // the encoding the text was read in
    bool HasBom = false;
    bool Settled = false;  // by the first bytes (a byte-order mark, a UTF-16 signature)
};

// The same reading piece by piece, for callers that need not hold the whole
// text: take sees each piece in order.
TkxSourceEncoding ReadConvertedPieces(TStream& source, const TQuiddoc& doc,
                                      const std::function<void(std::string_view piece)>& take);

}  // namespace quiddoc

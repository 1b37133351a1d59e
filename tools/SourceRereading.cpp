/*
 * Reads the converted text again and hands each piece to a locator and to a UTF-8 validator.
 * TLocator walks the bytes, keeping the byte offset and the current line and column. It records
 * the current place for each asked position once the offset reaches it, and Finish puts any
 * positions not reached at the end.
 */
#include "tools/SourceRereading.h"

#include <string_view>

#include "quiddoc/lint/ConvertedText.h"
#include "tools/Utf8Validator.h"

namespace quiddoc::tool {

namespace {

// Bytes of the form 10xxxxxx do not start a character, so they leave the column as it is.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Follows the converted text piece by piece, noting the place of each
// position asked as it passes.
class TLocator {
public:
    TLocator(std::span<const int64_t> positions, std::vector<TTextLocation>& out)
        : positions_(positions), out_(out) {}

    void Feed(std::string_view text) {
        for (const char c : text) {
            // The place is noted before the byte is counted, so a position gets the place of its
            // own byte. In "a\nb", position 0 is 1:1 and position 2 is 2:1.
            NoteReached();
            // Once every position is placed, the rest of the piece is skipped here; the validator
            // still sees all of it.
            if (next_ == positions_.size()) return;
            ++offset_;
            if (c == '\n') {
                ++here_.Line;
                here_.Column = 1;
            } else if (!IsContinuationByte(c)) {
                ++here_.Column;
            }
        }
    }
    // Positions at or past the end lie at the end.
    void Finish() {
        while (next_ < positions_.size()) {
            out_.push_back(here_);
            ++next_;
        }
    }

private:
    void NoteReached() {
        // Equal positions get the same place.
        while (next_ < positions_.size() && positions_[next_] <= offset_) {
            out_.push_back(here_);
            ++next_;
        }
    }

    std::span<const int64_t> positions_;
    std::vector<TTextLocation>& out_;
    size_t next_ = 0;
    int64_t offset_ = 0;
    TTextLocation here_;
};

}  // namespace

TSourceFacts RereadSource(TStream& source, const TQuiddoc& doc, std::span<const int64_t> positions) {
    TSourceFacts facts;
    facts.Locations.reserve(positions.size());
    TLocator locator(positions, facts.Locations);
    TUtf8Validator validator;

    ReadConvertedPieces(source, doc, [&](std::string_view text) {
        locator.Feed(text);
        validator.Feed(text);
    });
    locator.Finish();
    facts.ValidUtf8 = validator.Valid();
    return facts;
}

}  // namespace quiddoc::tool

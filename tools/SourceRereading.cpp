#include "tools/SourceRereading.h"

#include <string_view>

#include "quiddoc/reading/XmlParser.h"
#include "tools/Utf8Validator.h"

namespace quiddoc::tool {

namespace {

constexpr int32_t kChunkSize = 64 * 1024;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Follows the converted text piece by piece, noting the place of each
// position asked as it passes.
class TLocator {
public:
    TLocator(std::span<const int64_t> positions, std::vector<TTextLocation>& out)
        : positions_(positions), out_(out) {}

    void Feed(std::string_view text) {
        for (const char c : text) {
            NoteReached();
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

    source.SetPosition(0);
    TkxXmlParser reader(source, kChunkSize);  // no document: its messages were had
    reader.DetectEncoding();
    // What precedes a declaration is ASCII in every encoding the reader
    // switches between, so switching at once converts as the load did.
    if (!reader.SignatureIsAuthoritative()) {
        reader.SetSourceEncoding(doc.StreamEncoding());
        reader.SwitchCodePage(doc.StreamCodePage());
    }
    for (int64_t count = reader.EnsureData(); count > 0 && !reader.AtEnd();) {
        const std::string_view text = reader.BufferedText().substr(static_cast<size_t>(reader.Cursor()),
                                                                   static_cast<size_t>(count));
        locator.Feed(text);
        validator.Feed(text);
        for (int64_t step = count; step > 0; --step) reader.StepForward(count);
        reader.DiscardConsumed();
    }
    locator.Finish();
    facts.ValidUtf8 = validator.Valid();
    return facts;
}

}  // namespace quiddoc::tool

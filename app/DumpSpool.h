// Where the streamed dump writes its lines. An element's line needs its
// value, which may come after child elements whose lines follow the
// element's own. Lines go straight to the console until such a line has to
// wait: from then on everything is recorded in a spool (TSpoolStore) with a
// hole for each waiting value, and the spool is played back in order once
// the outermost waiting value is known. Memory stays at the store's limit
// whatever the document; the temporary file holds at most the lines inside
// the outermost waiting element.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/ConsoleOutput.h"
#include "app/SpoolStore.h"

namespace quiddoc {

// Bytes of spooled lines that the dump keeps in memory.
inline constexpr size_t kDumpSpoolMemory = size_t{1} << 20;

class TDumpSpool {
public:
    using THole = uint64_t;

    explicit TDumpSpool(TConsoleOutput& out, size_t memoryLimit = kDumpSpoolMemory);
    TDumpSpool(const TDumpSpool&) = delete;
    TDumpSpool& operator=(const TDumpSpool&) = delete;

    void Write(std::string_view text) {
        if (openHoles_ == 0) {
            Emit(text);
        } else if (textOpen_) {
            store_.Append(text);
        } else {
            Record(text);
        }
    }
    // A place for a value not known yet, at the current end of the output;
    // tag names it for OutermostHoleTag.
    THole OpenHole(int64_t tag);
    // The value of a hole; when it was the last open one, everything
    // recorded reaches the console.
    void FillHole(THole hole, std::string_view value);
    bool Spooling() const { return openHoles_ > 0; }
    const TSpoolStore& Store() const { return store_; }
    TSpoolStore& Store() { return store_; }
    // The first bytes to leave out of what reaches the console (a dump run
    // again after the part that was printed already).
    void SetSkip(uint64_t bytes) { skip_ = bytes; }
    // The tag of the hole that began the spooling in hand, and the bytes of
    // output (skipped ones included) that came before it.
    int64_t OutermostHoleTag() const { return outermostTag_; }
    uint64_t BytesBeforeSpooling() const { return bytesBeforeSpooling_; }

private:
    void Emit(std::string_view text) {
        if (emitted_ < skip_) return EmitSkipping(text);
        emitted_ += text.size();
        out_.Write(text);
    }
    // Emit while the first skip_ bytes are not all left out yet.
    void EmitSkipping(std::string_view text);
    // Opens a text record for text (which the record in hand takes
    // directly, see Write).
    void Record(std::string_view text);
    // Puts its length into the text record in hand (text goes straight
    // into the store behind a header that waits for it).
    void EndTextRecord();
    void PlayBack();

    TConsoleOutput& out_;
    TSpoolStore store_;
    uint64_t textRecordAt_ = 0;  // where the text record in hand begins
    bool textOpen_ = false;
    std::vector<char> window_;  // PlayBack's reading window
    int64_t openHoles_ = 0;
    uint64_t emitted_ = 0;  // bytes of output so far, skipped ones included
    uint64_t skip_ = 0;
    int64_t outermostTag_ = 0;
    uint64_t bytesBeforeSpooling_ = 0;
};

}  // namespace quiddoc

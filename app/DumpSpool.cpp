#include "app/DumpSpool.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace quiddoc {

namespace {

// Records: a tag byte and 64-bit numbers in the machine's order.
//   text:  'T' length, the bytes
//   hole:  'H' offset and length of the value's bytes (zero until filled)
//   value: 'V' length, the bytes (played back through its hole only)
constexpr char kTextTag = 'T';
constexpr char kHoleTag = 'H';
constexpr char kValueTag = 'V';
constexpr size_t kNumberSize = sizeof(uint64_t);
constexpr size_t kHeaderSize = 1 + kNumberSize;

// A record's tag and its first number, with room for a second.
struct THeader {
    char Bytes[1 + 2 * kNumberSize];
    THeader(char tag, uint64_t first, uint64_t second = 0) {
        Bytes[0] = tag;
        std::memcpy(Bytes + 1, &first, kNumberSize);
        std::memcpy(Bytes + 1 + kNumberSize, &second, kNumberSize);
    }
    std::string_view One() const { return {Bytes, kHeaderSize}; }
    std::string_view Two() const { return {Bytes, sizeof Bytes}; }
};

uint64_t NumberIn(const char* bytes) {
    uint64_t value;
    std::memcpy(&value, bytes, kNumberSize);
    return value;
}

}  // namespace

TDumpSpool::TDumpSpool(TConsoleOutput& out, size_t memoryLimit) : out_(out), store_(memoryLimit) {}

void TDumpSpool::EmitSkipping(std::string_view text) {
    const uint64_t skipped = std::min<uint64_t>(skip_ - emitted_, text.size());
    emitted_ += skipped;
    text.remove_prefix(static_cast<size_t>(skipped));
    emitted_ += text.size();
    out_.Write(text);
}

void TDumpSpool::Record(std::string_view text) {
    if (text.empty()) return;
    if (!textOpen_) {
        textRecordAt_ = store_.Size();
        textOpen_ = true;
        store_.Append(THeader(kTextTag, 0).One());
    }
    store_.Append(text);
}

void TDumpSpool::EndTextRecord() {
    if (!textOpen_) return;
    textOpen_ = false;
    const uint64_t length = store_.Size() - textRecordAt_ - kHeaderSize;
    store_.WriteAt(textRecordAt_ + 1, std::string_view(reinterpret_cast<const char*>(&length), kNumberSize));
}

TDumpSpool::THole TDumpSpool::OpenHole(int64_t tag) {
    if (openHoles_ == 0) {
        outermostTag_ = tag;
        bytesBeforeSpooling_ = emitted_;
    }
    EndTextRecord();
    const THole hole = store_.Size();
    store_.Append(THeader(kHoleTag, 0, 0).Two());
    ++openHoles_;
    return hole;
}

void TDumpSpool::FillHole(THole hole, std::string_view value) {
    EndTextRecord();
    const uint64_t valueOffset = store_.Size() + kHeaderSize;
    store_.Append(THeader(kValueTag, value.size()).One());
    store_.Append(value);
    const THeader place(kHoleTag, valueOffset, value.size());
    store_.WriteAt(hole + 1, place.Two().substr(1));
    if (--openHoles_ == 0) PlayBack();
}

// Reads the spool front to back through a window of large reads; a value
// is taken from the window when it lies there, else read on its own.
class TSpoolPlayer {
public:
    // window: kept by the spool between playbacks, grown on first use.
    TSpoolPlayer(const TSpoolStore& store, std::vector<char>& window) : store_(store), window_(window) {
        if (window_.size() < kWindowSize) window_.resize(kWindowSize);
    }

    // The size bytes at offset (size <= the window) in one piece.
    const char* Bytes(uint64_t offset, size_t size) {
        if (offset < start_ || offset + size > start_ + filled_) {
            filled_ = static_cast<size_t>(std::min<uint64_t>(window_.size(), store_.Size() - offset));
            store_.ReadAt(offset, window_.data(), filled_);
            start_ = offset;
        }
        return window_.data() + (offset - start_);
    }
    // Hands size bytes at offset to emit. Text moves the window on; a value
    // outside the window is read on its own, so the window stays where the
    // records are read.
    template <class TEmit>
    void CopyOut(uint64_t offset, uint64_t size, bool moveWindow, const TEmit& emit) {
        while (size > 0) {
            const size_t part = static_cast<size_t>(std::min<uint64_t>(size, window_.size()));
            if (offset >= start_ && offset + part <= start_ + filled_) {
                emit(std::string_view(window_.data() + (offset - start_), part));
            } else if (moveWindow) {
                emit(std::string_view(Bytes(offset, part), part));
            } else {
                side_.resize(part);
                store_.ReadAt(offset, side_.data(), part);
                emit(std::string_view(side_.data(), part));
            }
            offset += part;
            size -= part;
        }
    }

private:
    static constexpr size_t kWindowSize = size_t{1} << 20;
    const TSpoolStore& store_;
    std::vector<char>& window_;
    std::vector<char> side_;
    uint64_t start_ = 0;
    size_t filled_ = 0;
};

void TDumpSpool::PlayBack() {
    EndTextRecord();
    TSpoolPlayer player(store_, window_);
    const auto emit = [this](std::string_view text) { Emit(text); };
    const uint64_t end = store_.Size();
    for (uint64_t at = 0; at < end;) {
        const char* header = player.Bytes(at, 1 + 2 * kNumberSize > end - at ? kHeaderSize : 1 + 2 * kNumberSize);
        const char tag = header[0];
        const uint64_t first = NumberIn(header + 1);
        switch (tag) {
            case kTextTag:
                player.CopyOut(at + kHeaderSize, first, true, emit);
                at += kHeaderSize + first;
                break;
            case kHoleTag: {
                const uint64_t valueSize = NumberIn(header + 1 + kNumberSize);
                at += 1 + 2 * kNumberSize;
                if (valueSize > 0) player.CopyOut(first, valueSize, false, emit);
                break;
            }
            default:  // a value, played back through its hole
                at += kHeaderSize + first;
                break;
        }
    }
    store_.Clear();
}

}  // namespace quiddoc

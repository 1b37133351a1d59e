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
constexpr size_t kTextRecordLimit = 64 * 1024;
constexpr size_t kCopyChunk = 64 * 1024;

std::string Header(char tag, uint64_t first) {
    std::string header(1 + kNumberSize, tag);
    std::memcpy(header.data() + 1, &first, kNumberSize);
    return header;
}

uint64_t NumberIn(const char* bytes) {
    uint64_t value;
    std::memcpy(&value, bytes, kNumberSize);
    return value;
}

}  // namespace

TDumpSpool::TDumpSpool(TConsoleOutput& out, size_t memoryLimit) : out_(out), store_(memoryLimit) {}

void TDumpSpool::Record(std::string_view text) {
    text_.append(text);
    if (text_.size() >= kTextRecordLimit) EndTextRecord();
}

void TDumpSpool::EndTextRecord() {
    if (text_.empty()) return;
    store_.Append(Header(kTextTag, text_.size()));
    store_.Append(text_);
    text_.clear();
}

TDumpSpool::THole TDumpSpool::OpenHole() {
    EndTextRecord();
    const THole hole = store_.Size();
    std::string record = Header(kHoleTag, 0);
    record.append(kNumberSize, '\0');
    store_.Append(record);
    ++openHoles_;
    return hole;
}

void TDumpSpool::FillHole(THole hole, std::string_view value) {
    EndTextRecord();
    const uint64_t valueOffset = store_.Size() + 1 + kNumberSize;
    store_.Append(Header(kValueTag, value.size()));
    store_.Append(value);
    std::string place(2 * kNumberSize, '\0');
    const uint64_t valueSize = value.size();
    std::memcpy(place.data(), &valueOffset, kNumberSize);
    std::memcpy(place.data() + kNumberSize, &valueSize, kNumberSize);
    store_.WriteAt(hole + 1, place);
    if (--openHoles_ == 0) PlayBack();
}

void TDumpSpool::PlayBack() {
    EndTextRecord();
    std::vector<char> chunk(kCopyChunk);
    // Copies size bytes at offset to the console, a chunk at a time.
    auto copyOut = [&](uint64_t offset, uint64_t size) {
        while (size > 0) {
            const size_t part = static_cast<size_t>(std::min<uint64_t>(size, chunk.size()));
            store_.ReadAt(offset, chunk.data(), part);
            out_.Write(std::string_view(chunk.data(), part));
            offset += part;
            size -= part;
        }
    };
    const uint64_t end = store_.Size();
    char header[1 + 2 * kNumberSize];
    for (uint64_t at = 0; at < end;) {
        store_.ReadAt(at, header, 1 + kNumberSize);
        const uint64_t first = NumberIn(header + 1);
        switch (header[0]) {
            case kTextTag:
                copyOut(at + 1 + kNumberSize, first);
                at += 1 + kNumberSize + first;
                break;
            case kHoleTag:
                store_.ReadAt(at + 1 + kNumberSize, header + 1 + kNumberSize, kNumberSize);
                copyOut(first, NumberIn(header + 1 + kNumberSize));
                at += 1 + 2 * kNumberSize;
                break;
            default:  // a value, played back through its hole
                at += 1 + kNumberSize + first;
                break;
        }
    }
    store_.Clear();
}

}  // namespace quiddoc

// Conversions into and out of UTF-8: line-end folding of UTF-8 input,
// UTF-16 and code page input, and the writer's conversions back.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchText.h"
#include "quiddoc/text/Encodings.h"
#include "quiddoc/text/TextHelpers.h"

namespace {

using namespace quiddoc;

// The 1 MiB text makes about 4096 calls per pass at the 256-byte chunk size.
constexpr size_t kTextBytes = 1 << 20;
constexpr size_t kChunk = 256;

// Both variants are built once, on first use, each to about kTextBytes, and then reused by every
// benchmark.
const std::string& Markup(bool crlf) {
    static const std::string lf = bench::RecordMarkup(kTextBytes, false);
    static const std::string crlfText = bench::RecordMarkup(kTextBytes, true);
    return crlf ? crlfText : lf;
}

void SetBytes(benchmark::State& state, size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

// UTF-8 input in reader-sized chunks; argument 1: CR LF line ends.
void BM_CopyFoldingLineEnds(benchmark::State& state) {
    const std::string& text = Markup(state.range(0) != 0);
    // A single chunk-sized buffer is reused. Each call overwrites the previous output and only the
    // returned counts are kept, which makes the work observable.
    std::vector<char> out(kChunk);
    for (auto _ : state) {
        // A fresh decode state per pass stops state left at the end of one pass from reaching the
        // next. Within a pass the same state goes to every chunk in turn.
        TkxDecodeState decode;
        size_t total = 0;
        for (size_t at = 0; at < text.size(); at += kChunk) {
            // The last chunk takes whatever is left when the size is not a multiple of kChunk, for
            // example 100 bytes after the last full 256.
            const size_t count = std::min(kChunk, text.size() - at);
            total += CopyFoldingLineEnds(text.data() + at, count, decode, out.data());
        }
        benchmark::DoNotOptimize(total);
    }
    SetBytes(state, text.size());
}
BENCHMARK(BM_CopyFoldingLineEnds)->Arg(0)->Arg(1);

void BM_Utf16ToUtf8(benchmark::State& state) {
    // The UTF-16 copy is made once, before timing. Its chunks are 256 code units, that is 512
    // bytes.
    const std::u16string wide = Utf8TextToWide(Markup(false));
    std::vector<char> out(Utf8RoomFor(kChunk));
    for (auto _ : state) {
        TkxDecodeState decode;
        size_t total = 0;
        for (size_t at = 0; at < wide.size(); at += kChunk) {
            const size_t count = std::min(kChunk, wide.size() - at);
            total += Utf16UnitsToUtf8(wide.data() + at, count, decode, out.data());
        }
        benchmark::DoNotOptimize(total);
    }
    // The throughput counts the UTF-16 input in bytes, two per unit, so the rate compares with the
    // byte-based conversions.
    SetBytes(state, wide.size() * 2);
}
BENCHMARK(BM_Utf16ToUtf8);

// Windows-1252 (single-byte) and Shift-JIS (multi-byte) input.
void BM_CodepageToUtf8(benchmark::State& state) {
    const int32_t codePage = static_cast<int32_t>(state.range(0));
    // The text is encoded into the benchmark's code page once, outside the timed loop, so only the
    // decoding back is measured.
    const std::string bytes = Utf8TextToCodepage(Markup(false), codePage);
    std::vector<char> out(Utf8RoomFor(kChunk));
    for (auto _ : state) {
        TkxDecodeState decode;
        size_t total = 0;
        for (size_t at = 0; at < bytes.size(); at += kChunk) {
            const size_t count = std::min(kChunk, bytes.size() - at);
            total += CodepageBytesToUtf8(bytes.data() + at, count, codePage, decode, out.data());
        }
        benchmark::DoNotOptimize(total);
    }
    SetBytes(state, bytes.size());
}
BENCHMARK(BM_CodepageToUtf8)->Arg(1252)->Arg(932);

void BM_Utf8ToCodepage(benchmark::State& state) {
    const std::string& text = Markup(false);
    // The whole text is converted in one call, into a buffer sized for it up front, not in chunks.
    std::vector<char> out(CodepageRoomFor(text.size()));
    for (auto _ : state) {
        bool defaultUsed = false;
        benchmark::DoNotOptimize(Utf8ToCodepageBytes(text.data(), text.size(), 1252, out.data(), defaultUsed));
    }
    SetBytes(state, text.size());
}
BENCHMARK(BM_Utf8ToCodepage);

void BM_Utf8ToUtf16(benchmark::State& state) {
    const std::string& text = Markup(false);
    // A UTF-8 text never needs more UTF-16 units than it has bytes, so text.size() units always
    // hold the result.
    std::vector<char16_t> out(text.size());
    for (auto _ : state) benchmark::DoNotOptimize(Utf8ToUtf16Units(text.data(), text.size(), out.data()));
    SetBytes(state, text.size());
}
BENCHMARK(BM_Utf8ToUtf16);

// LF to CR LF, as every value read through GetValue is expanded.
void BM_ExpandLineEnds(benchmark::State& state) {
    const std::string& text = Markup(false);
    // A new string is returned each iteration, so its allocation is part of the timing.
    for (auto _ : state) benchmark::DoNotOptimize(ExpandLineEnds(text, lbCRLF));
    SetBytes(state, text.size());
}
BENCHMARK(BM_ExpandLineEnds);

}  // namespace

BENCHMARK_MAIN();

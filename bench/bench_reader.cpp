// Source reader scans over record markup held in a memory stream: finding
// the next delimiter, names, blank runs and comment terminators, with the
// chunked conversion to UTF-8 underneath. The chunk size is a parameter so
// that its share of the cost shows.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "bench/BenchText.h"
#include "kxStreams/StringStream.h"
#include "quiddoc/reading/XmlParser.h"

namespace {

using namespace quiddoc;

constexpr size_t kTextBytes = 1 << 20;

const std::string& Markup() {
    static const std::string text = bench::RecordMarkup(kTextBytes);
    return text;
}

// Runs `scan` over the markup with a fresh reader each iteration; scan gets
// the reader and answers a number that keeps its work observable.
template <class TScan>
void RunReader(benchmark::State& state, const std::string& text, TScan scan) {
    TkxStringStream stream(text);
    const int32_t chunkSize = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        stream.SetPosition(0);
        TkxXmlParser reader(stream, chunkSize);
        reader.DetectEncoding();
        benchmark::DoNotOptimize(scan(reader));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// Text runs and tags alternately, as the element loop reads them.
void BM_TakeUntilChar(benchmark::State& state) {
    RunReader(state, Markup(), [](TkxXmlParser& reader) {
        size_t total = 0;
        while (!reader.AtEnd()) {
            total += reader.TakeUntilCharView('<').size();
            total += reader.TakeUntilCharView('>').size();
            reader.DiscardConsumed();
        }
        return total;
    });
}
BENCHMARK(BM_TakeUntilChar)->Arg(256)->Arg(64 << 10);

// Names after every "<" and the blank runs that follow them.
void BM_TakeNameAndBlanks(benchmark::State& state) {
    RunReader(state, Markup(), [](TkxXmlParser& reader) {
        size_t total = 0;
        std::string_view blanks;
        while (!reader.AtEnd()) {
            reader.TakeUntilCharView('<');
            total += reader.TakeNameView().size();
            total += static_cast<unsigned char>(reader.TakeBlanksView(blanks)) + blanks.size();
            reader.DiscardConsumed();
        }
        return total;
    });
}
BENCHMARK(BM_TakeNameAndBlanks)->Arg(256)->Arg(64 << 10);

// Comment bodies: a text of many comments, each found by its terminator.
void BM_TakeUntilText(benchmark::State& state) {
    static const std::string comments = [] {
        std::string text = "<?xml version=\"1.0\"?>\n";
        while (text.size() < kTextBytes) text += "<!-- a comment - with dashes -- and > signs -->\n";
        return text;
    }();
    RunReader(state, comments, [](TkxXmlParser& reader) {
        size_t total = 0;
        while (!reader.AtEnd()) {
            reader.TakeUntilCharView('-');
            total += reader.TakeUntilTextView("-->").size();
            reader.DiscardConsumed();
        }
        return total;
    });
}
BENCHMARK(BM_TakeUntilText)->Arg(256)->Arg(64 << 10);

}  // namespace

BENCHMARK_MAIN();

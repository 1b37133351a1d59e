// Escaping the five markup characters and resolving their references, on
// short values (the common case: one text node or attribute) and on a long
// paragraph, with none, few and many characters to replace.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchText.h"
#include "quiddoc/text/MarkupEscapes.h"

namespace {

using namespace quiddoc;

// Arguments: text length in bytes, and every how many words a markup
// character (or reference) occurs (0: never).
void BM_EscapeMarkupChars(benchmark::State& state) {
    const std::string text = bench::ProseText(static_cast<size_t>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) benchmark::DoNotOptimize(EscapeMarkupChars(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_ResolvePredefinedEntities(benchmark::State& state) {
    const std::string text = bench::EscapedProse(static_cast<size_t>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) benchmark::DoNotOptimize(ResolvePredefinedEntities(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

#define ESCAPE_CASES ArgsProduct({{24, 64 << 10}, {0, 10, 1}})
BENCHMARK(BM_EscapeMarkupChars)->ESCAPE_CASES;
BENCHMARK(BM_ResolvePredefinedEntities)->ESCAPE_CASES;

}  // namespace

BENCHMARK_MAIN();

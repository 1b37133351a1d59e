// Interning cost as the string table grows. The input is read front to back
// from one buffer, as a parser reads its source: N distinct texts, each used
// 10 times, first uses spread through the run. Per-intern time should stay
// flat from 10k to 1M distinct texts apart from cache and TLB misses, which
// the standard hash map beside it shows the machine's share of.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kxStringTable/kxStringTable.h"

namespace {

using quiddoc::TkxSymbolTable;

constexpr int kUsesPerText = 10;

uint64_t NextRandom(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Distinct name- and value-like texts of 3 to 40 bytes.
std::vector<std::string> MakeTexts(int64_t count) {
    static const char* const kStems[] = {"item", "name", "value", "http://example.org/ns/", "id", "2024-01-"};
    uint64_t state = 42;
    std::vector<std::string> texts;
    texts.reserve(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) {
        std::string text = kStems[NextRandom(state) % 6];
        text += std::to_string(i);
        text.append(NextRandom(state) % 12, 'x');
        texts.push_back(std::move(text));
    }
    return texts;
}

// Every text kUsesPerText times in shuffled order, laid out back to back
// with a one-byte length before each.
class InternInput {
public:
    explicit InternInput(int64_t distinct) {
        const std::vector<std::string> texts = MakeTexts(distinct);
        std::vector<int32_t> order;
        order.reserve(static_cast<size_t>(distinct * kUsesPerText));
        for (int r = 0; r < kUsesPerText; ++r)
            for (int64_t i = 0; i < distinct; ++i) order.push_back(static_cast<int32_t>(i));
        uint64_t state = 7;
        for (size_t i = order.size() - 1; i > 0; --i) std::swap(order[i], order[NextRandom(state) % (i + 1)]);
        for (const int32_t i : order) {
            const std::string& text = texts[static_cast<size_t>(i)];
            bytes_ += static_cast<char>(text.size());
            bytes_ += text;
        }
        count_ = static_cast<int64_t>(order.size());
    }

    template <class Use>
    void ForEach(Use&& use) const {
        const char* p = bytes_.data();
        const char* end = p + bytes_.size();
        while (p < end) {
            const auto size = static_cast<size_t>(static_cast<unsigned char>(*p++));
            use(std::string_view(p, size));
            p += size;
        }
    }
    int64_t Count() const { return count_; }

private:
    std::string bytes_;
    int64_t count_ = 0;
};

size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void ReportRate(benchmark::State& state, int64_t perIteration) {
    state.SetItemsProcessed(perIteration * static_cast<int64_t>(state.iterations()));
    state.counters["time_per_intern"] = benchmark::Counter(
        static_cast<double>(perIteration) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_InternGrowingTable(benchmark::State& state) {
    const InternInput input(state.range(0));
    double heapPerEntry = 0;
    for (auto _ : state) {
        const size_t heapBefore = HeapInUse();
        TkxSymbolTable table;
        input.ForEach([&](std::string_view text) { benchmark::DoNotOptimize(table.Intern(text)); });
        state.PauseTiming();
        heapPerEntry = static_cast<double>(HeapInUse() - heapBefore) / static_cast<double>(table.EntryCount());
        table.Clear();
        state.ResumeTiming();
    }
    ReportRate(state, input.Count());
    state.counters["heap_bytes_per_entry"] = heapPerEntry;
}
BENCHMARK(BM_InternGrowingTable)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// Baseline: the standard hash map on the same input, keeping views into the
// input instead of copies, so it does less work than the table.
void BM_StdHashMapGrowing(benchmark::State& state) {
    const InternInput input(state.range(0));
    for (auto _ : state) {
        std::unordered_map<std::string_view, int32_t> ids;
        input.ForEach([&](std::string_view text) {
            benchmark::DoNotOptimize(ids.try_emplace(text, static_cast<int32_t>(ids.size() + 1)).first->second);
        });
        state.PauseTiming();
        ids = {};
        state.ResumeTiming();
    }
    ReportRate(state, input.Count());
}
BENCHMARK(BM_StdHashMapGrowing)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

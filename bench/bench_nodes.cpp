// Node model: building, walking in document order and freeing trees, wide
// and deep. Per-node times should stay flat as the trees grow.
#include <benchmark/benchmark.h>

#include "quiddoc/Quiddoc.h"

using namespace quiddoc;

namespace {

// Each item carries one attribute, so `count` items make 2 * count nodes. This is why WalkWide and
// BuildAndFreeWide report range * 2 items.
void BuildWide(TQuiddoc& doc, int count) {
    TXmlNode* root = doc.RootElement();
    for (int i = 0; i < count; ++i) root->AppendNewSubNode("item")->AddNewAttr("id", "1");
}

// Each new node is appended under the one made before it, giving a single chain `depth` levels
// below the root.
void BuildDeep(TQuiddoc& doc, int depth) {
    TXmlNode* node = doc.RootElement();
    for (int i = 0; i < depth; ++i) node = node->AppendNewSubNode("n");
}

void WalkWide(benchmark::State& state) {
    TQuiddoc doc;
    BuildWide(doc, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int64_t visited = 0;
        for (TXmlNode* n = doc.FirstNode(); n; n = doc.NextNode(n)) ++visited;
        benchmark::DoNotOptimize(visited);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(WalkWide)->Range(1 << 10, 1 << 18);

// The document goes out of scope at the end of each iteration, so freeing the whole tree is timed
// along with building it.
void BuildAndFreeWide(benchmark::State& state) {
    for (auto _ : state) {
        TQuiddoc doc;
        BuildWide(doc, static_cast<int>(state.range(0)));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BuildAndFreeWide)->Range(1 << 10, 1 << 18);

void BuildAndFreeDeep(benchmark::State& state) {
    for (auto _ : state) {
        TQuiddoc doc;
        BuildDeep(doc, static_cast<int>(state.range(0)));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BuildAndFreeDeep)->Range(1 << 10, 1 << 20);

void SearchDeepByPath(benchmark::State& state) {
    TQuiddoc doc(nullptr, false, false, true, "r");
    BuildDeep(doc, static_cast<int>(state.range(0)));
    // The chain holds only elements named "n", so no descendant named x exists and each search
    // goes down the whole chain without a match.
    std::string missing = "/r/x";
    for (auto _ : state) benchmark::DoNotOptimize(doc.RootElement()->SearchDescendant(missing));
    // Each search is counted as one item per level of the chain.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(SearchDeepByPath)->Range(1 << 10, 1 << 18);

}  // namespace

BENCHMARK_MAIN();

// Loading whole documents in process (no start-up or file cost): the 1 MB
// files of the benchmark corpus (bench/gen_corpus; the folder is taken from
// QUIDDOC_CORPUS, default /tmp/quiddoc-corpus), loaded from memory and
// walked. Documents that are missing are skipped with a note.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "quiddoc/Quiddoc.h"

namespace {

using namespace quiddoc;

std::string CorpusText(const std::string& kind) {
    const char* folder = std::getenv("QUIDDOC_CORPUS");
    const std::string path = std::string(folder ? folder : "/tmp/quiddoc-corpus") + "/" + kind + "-1mb.xml";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Argument: 0 load only, 1 load and walk every node's name and value.
void LoadCorpus(benchmark::State& state, const std::string& kind) {
    const std::string text = CorpusText(kind);
    if (text.empty()) {
        state.SkipWithError(("no corpus file for " + kind + "; run bench/gen_corpus").c_str());
        return;
    }
    const bool walk = state.range(0) != 0;
    for (auto _ : state) {
        TQuiddoc doc;
        doc.LoadFromText(text);
        if (walk) {
            size_t total = 0;
            for (TXmlNode* node = doc.FirstNode(); node; node = doc.NextNode(node))
                total += node->GetName().size() + node->GetValue().size();
            benchmark::DoNotOptimize(total);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

BENCHMARK_CAPTURE(LoadCorpus, records, std::string("records"))->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadCorpus, deep, std::string("deep"))->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadCorpus, attrs, std::string("attrs"))->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadCorpus, text, std::string("text"))->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Binary XML against XML text on a record-like document (about 8 MB of
// text): loading each form, saving binary, and the size of each form
// (counters text_bytes, binary_bytes and binary_share); both forms also from
// files, the way a program loads them (a binary file of 1 MiB or more is
// mapped).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "quiddoc/Quiddoc.h"

namespace {

using namespace quiddoc;

// Orders as a shop exports them: unique ids and names, dates, stock keeping
// units, quantities and prices from small sets.
std::string OrdersText(int orders) {
    // The generator starts from a fixed seed and is a plain arithmetic step, so every run builds
    // the same orders. next(range) answers a value from 0 to range - 1.
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<orders>\n";
    static const char* const kStatus[] = {"open", "shipped", "returned"};
    static const char* const kPrices[] = {"5.00", "9.99", "19.90", "24.50", "99.00", "149.95"};
    uint32_t state = 12345;
    auto next = [&state](uint32_t range) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % range;
    };
    for (int i = 0; i < orders; ++i) {
        const std::string n = std::to_string(i);
        text += "  <order id=\"o" + n + "\" status=\"" + kStatus[next(3)] + "\">\n";
        text += "    <customer>Customer " + std::to_string(next(5000)) + "</customer>\n";
        // Month and day are not zero-padded, so a date can come out as "2024-3-7".
        text += "    <date>2024-" + std::to_string(1 + next(12)) + "-" + std::to_string(1 + next(28)) + "</date>\n";
        const uint32_t items = 1 + next(3);
        for (uint32_t k = 0; k < items; ++k)
            text += "    <item sku=\"SKU-" + std::to_string(next(200)) + "\" qty=\"" + std::to_string(1 + next(5)) +
                    "\">" + kPrices[next(6)] + "</item>\n";
        // next(90) + 10 lies from 10 to 99, so the cents always have two digits.
        text += "    <total>" + std::to_string(next(1000)) + "." + std::to_string(next(90) + 10) + "</total>\n";
        text += "  </order>\n";
    }
    text += "</orders>\n";
    return text;
}

// Built once: 40000 orders as text, loaded and saved as binary both into memory and to a file,
// with the text written beside it. The process id in the file name keeps runs in parallel from
// sharing files. As a function-local static it is destroyed at program exit, and the destructor
// then deletes both files.
struct TForms {
    TForms() {
        Text = OrdersText(40000);
        TQuiddoc doc;
        doc.LoadFromText(Text);
        doc.SaveToBinaryStream(Binary);
        const std::string folder = std::filesystem::temp_directory_path().string();
        TextFile = folder + "/bench_binary_" + std::to_string(::getpid()) + ".xml";
        // The binary file's name is the text file's name with ".bxm" added.
        BinaryFile = TextFile + ".bxm";
        doc.SaveToBinaryFile(BinaryFile);
        // The temporary stream is closed at the end of this statement, so the text file is
        // complete before any benchmark opens it.
        std::ofstream(TextFile, std::ios::binary) << Text;
    }
    ~TForms() {
        std::remove(TextFile.c_str());
        std::remove(BinaryFile.c_str());
    }
    std::string Text;
    TkxFastMemStream Binary;
    std::string TextFile;
    std::string BinaryFile;
};

TForms& Forms() {
    static TForms forms;
    return forms;
}

// binary_share is the binary size divided by the text size. For example, 2 MB of binary against 8
// MB of text gives 0.25.
void SetSizeCounters(benchmark::State& state) {
    const double text = static_cast<double>(Forms().Text.size());
    const double binary = static_cast<double>(Forms().Binary.Size());
    state.counters["text_bytes"] = text;
    state.counters["binary_bytes"] = binary;
    state.counters["binary_share"] = binary / text;
}

// Freeing the loaded document is the same for both forms and is left out
// of the timing.
template <class Load>
void TimeLoads(benchmark::State& state, Load&& load) {
    for (auto _ : state) {
        auto doc = std::make_unique<TQuiddoc>();
        // Creating the document and loading it are timed; DoNotOptimize on the root keeps the load
        // from being dropped as unused.
        load(*doc);
        benchmark::DoNotOptimize(doc->RootElement());
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}

void BM_LoadText(benchmark::State& state) {
    const std::string& text = Forms().Text;
    TimeLoads(state, [&](TQuiddoc& doc) { doc.LoadFromText(text); });
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    SetSizeCounters(state);
}
BENCHMARK(BM_LoadText)->Unit(benchmark::kMillisecond);

void BM_LoadBinary(benchmark::State& state) {
    TkxFastMemStream& binary = Forms().Binary;
    TimeLoads(state, [&](TQuiddoc& doc) {
        // Each load leaves the shared stream at its end, so without rewinding, every iteration
        // after the first would read nothing.
        binary.SetPosition(0);
        doc.LoadFromBinaryStream(binary);
    });
    // The text size is counted here too, not the binary size, so the throughput of both forms is
    // per byte of equivalent text and compares directly.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Forms().Text.size()));
    SetSizeCounters(state);
}
BENCHMARK(BM_LoadBinary)->Unit(benchmark::kMillisecond);

void BM_LoadTextFile(benchmark::State& state) {
    TimeLoads(state, [&](TQuiddoc& doc) { doc.LoadFromFile(Forms().TextFile); });
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Forms().Text.size()));
}
BENCHMARK(BM_LoadTextFile)->Unit(benchmark::kMillisecond);

void BM_LoadBinaryFile(benchmark::State& state) {
    TimeLoads(state, [&](TQuiddoc& doc) { doc.LoadFromFile(Forms().BinaryFile); });
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Forms().Text.size()));
}
BENCHMARK(BM_LoadBinaryFile)->Unit(benchmark::kMillisecond);

void BM_SaveBinary(benchmark::State& state) {
    TQuiddoc doc;
    doc.LoadFromText(Forms().Text);
    // The document is loaded once outside the loop. A fresh stream each iteration makes every save
    // start empty, and creating and freeing that stream are timed with it.
    for (auto _ : state) {
        TkxFastMemStream stream;
        doc.SaveToBinaryStream(stream);
        benchmark::DoNotOptimize(stream.Size());
    }
    SetSizeCounters(state);
}
BENCHMARK(BM_SaveBinary)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

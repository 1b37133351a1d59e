// Text saving speed: a document of about 10 MB saved to a file, to a
// string and to a stream that drops the bytes, in UTF-8 and UTF-16, with and
// without indentation.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "platform/Stream.h"
#include "quiddoc/Quiddoc.h"

namespace {

using namespace quiddoc;

// Records of a typical data file: attributes, short texts, an entity
// reference, a comment now and then.
std::string RecordsText(int records) {
    // The prolog and the root element open the text. Each record adds seven or eight lines, so
    // 35000 records make about 10.8 MB of input.
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<catalog>\n";
    for (int i = 0; i < records; ++i) {
        const std::string n = std::to_string(i);
        text += "  <book id=\"bk" + n + "\" lang=\"en\" available=\"true\">\n";
        text += "    <author>Gambardella, Matthew " + n + "</author>\n";
        text += "    <title>XML Developer&apos;s Guide, part " + n + "</title>\n";
        text += "    <price currency=\"EUR\">44.95</price>\n";
        // The é gives the UTF-16 and code page 1252 saves a character beyond ASCII to convert.
        text += "    <description>An in-depth look at creating applications with XML, caf\u00e9 edition.</description>\n";
        // Every tenth record gets a comment (i = 0, 10, 20, …), so 35000 records carry 3500
        // comments.
        if (i % 10 == 0) text += "    <!-- reviewed -->\n";
        text += "  </book>\n";
    }
    text += "</catalog>\n";
    return text;
}

// The document is loaded once and shared by every benchmark, so each benchmark sets the stream
// encoding it needs before timing.
struct TLoadedDocument {
    TLoadedDocument() {
        Text = RecordsText(35000);
        Doc.SetLineBreakStyle(lbLF);
        Doc.LoadFromText(Text);
    }
    std::string Text;
    TQuiddoc Doc;
};

// This is a function-local static, built on the first call. That call comes from the first
// benchmark's setup, before its timed loop, so the load is never timed.
TLoadedDocument& Loaded() {
    static TLoadedDocument loaded;
    return loaded;
}

void SetBytes(benchmark::State& state) {
    // Bytes processed counts the input text length, not the bytes written, so UTF-16 and indented
    // saves report throughput against the same 10.8 MB per iteration.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Loaded().Text.size()));
}

void BM_SaveToFileUtf8(benchmark::State& state) {
    TQuiddoc& doc = Loaded().Doc;
    doc.SetStreamEncoding(teUtf8);
    const std::string path = "/tmp/quiddoc_bench_save.xml";
    // Each iteration overwrites the same file, which is removed once after the loop.
    for (auto _ : state) doc.SaveToFile(path);
    std::remove(path.c_str());
    SetBytes(state);
}
BENCHMARK(BM_SaveToFileUtf8)->Unit(benchmark::kMillisecond);

void BM_SaveToFileUtf16(benchmark::State& state) {
    TQuiddoc& doc = Loaded().Doc;
    doc.SetStreamEncoding(teUtf16LE);
    const std::string path = "/tmp/quiddoc_bench_save16.xml";
    for (auto _ : state) doc.SaveToFile(path);
    // The encoding goes back to UTF-8 so that later benchmarks reading the shared document see the
    // same setting as the first.
    doc.SetStreamEncoding(teUtf8);
    std::remove(path.c_str());
    SetBytes(state);
}
BENCHMARK(BM_SaveToFileUtf16)->Unit(benchmark::kMillisecond);

void BM_SaveToFileCodePage1252(benchmark::State& state) {
    TQuiddoc& doc = Loaded().Doc;
    doc.SetStreamEncoding(teAnsi);
    doc.SetStreamCodePage(1252);
    const std::string path = "/tmp/quiddoc_bench_save1252.xml";
    for (auto _ : state) doc.SaveToFile(path);
    doc.SetStreamEncoding(teUtf8);
    std::remove(path.c_str());
    SetBytes(state);
}
BENCHMARK(BM_SaveToFileCodePage1252)->Unit(benchmark::kMillisecond);

// Takes every byte and keeps none: the writer's own cost, without the file.
class TDiscardingStream : public TStream {
public:
    // Read yields nothing. Seek ignores its arguments and reports the count written so far as the
    // position.
    int64_t Read(void*, int64_t) override { return 0; }
    int64_t Write(const void*, int64_t count) override {
        written_ += count;
        return count;
    }
    int64_t Seek(int64_t, TSeekOrigin) override { return written_; }

private:
    int64_t written_ = 0;
};

void BM_SaveToDiscardingStreamUtf8(benchmark::State& state) {
    TQuiddoc& doc = Loaded().Doc;
    doc.SetStreamEncoding(teUtf8);
    for (auto _ : state) {
        // A new stream in each iteration starts its count at zero.
        TDiscardingStream target;
        doc.SaveToStream(target);
    }
    SetBytes(state);
}
BENCHMARK(BM_SaveToDiscardingStreamUtf8)->Unit(benchmark::kMillisecond);

void BM_SaveToUtf8Text(benchmark::State& state) {
    TQuiddoc& doc = Loaded().Doc;
    // DoNotOptimize keeps the returned string from being discarded unused.
    for (auto _ : state) benchmark::DoNotOptimize(doc.SaveToUtf8Text());
    SetBytes(state);
}
BENCHMARK(BM_SaveToUtf8Text)->Unit(benchmark::kMillisecond);

void BM_SaveToFileIndented(benchmark::State& state) {
    static TQuiddoc indented;
    // After the first run the mode is wmIndented, so later runs skip the reload. This document is
    // separate from the shared one and keeps its own settings.
    if (indented.WhitespaceMode() != wmIndented) {
        indented.LoadFromText(Loaded().Text);
        // The mode is set after loading, so it governs how this document is written out.
        indented.SetWhitespaceMode(wmIndented);
        indented.SetLineBreakStyle(lbLF);
    }
    const std::string path = "/tmp/quiddoc_bench_save_indented.xml";
    for (auto _ : state) indented.SaveToFile(path);
    std::remove(path.c_str());
    SetBytes(state);
}
BENCHMARK(BM_SaveToFileIndented)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

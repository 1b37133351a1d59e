// quiddoc stats: what a document holds and what loading it cost.
#include <cstdint>

#include "kxStringTable/kxStringTable.h"
#include "platform/Format.h"
#include "tools/ExitStatus.h"
#include "tools/InputStreaming.h"
#include "tools/MessageReport.h"
#include "tools/OutputTarget.h"
#include "tools/StreamStatistics.h"
#include "tools/ToolCommand.h"

namespace quiddoc::tool {

namespace {

// Kinds with a zero count are left out. The time is shown in milliseconds with three decimals:
// 0.0125 s gives "12.500 ms".
std::string StatisticsText(const std::string& source, const TLoadReport& load, const TDocumentStatistics& stats) {
    std::string text = "input: " + source + "\n";
    text += FormatText("bytes in: %lld\n", AsNumber(load.BytesIn));
    text += FormatText("load time: %.3f ms\n", load.Seconds * 1000.0);
    text += FormatText("nodes: %lld\n", AsNumber(stats.Nodes));
    for (int kind = 0; kind < kNodeKindCount; ++kind)
        if (stats.NodesByKind[kind] > 0)
            text += FormatText("  %s: %lld\n", NodeKindNames[kind], AsNumber(stats.NodesByKind[kind]));
    text += FormatText("distinct strings: %lld\n", AsNumber(stats.DistinctStrings));
    text += FormatText("maximum depth: %lld\n", AsNumber(stats.MaximumDepth));
    return text;
}

// The report hooks into the document before the reader is made and the load runs, so it catches
// every loading message. With threshold mlFailure, only failures are kept and set the exit status.
// The counter is the reader's handler and sees each node as it is read.
int RunStats(const TArguments& args, const std::string& file) {
    TToolDocument doc;
    const std::string source = InputDisplayName(file);
    TMessageReport report(doc, source, mlFailure);
    TStatisticsCounter counter;
    TkxStreamReader reader(doc, counter);
    // Every distinct string is counted, so the table is never packed: the
    // nodes are freed as they are counted, the strings stay.
    reader.SetTableBudget(INT64_MAX);
    reader.SetTableEntryLimit(INT32_MAX);
    const TLoadReport load = StreamInput(doc, file, reader);
    // The count of distinct strings comes from the document's string table after the load, because
    // the counter sees nodes, not the table.
    counter.SetDistinctStrings(doc.SymbolTable()->EntryCount());
    // The temporary target writes the text and commits it in this one statement. A failure to
    // write raises before the report reaches standard error.
    TOutputTarget(args.Value(kOutputOption)).WriteAll(StatisticsText(source, load, counter.Statistics()));
    return FinishWithReport(report);
}

}  // namespace

const TToolCommand StatsCommand{
    "stats",
    "count nodes by kind, distinct strings, depth, size and load time",
    "Usage: quiddoc stats [-o OUT] FILE\n"
    "Reads FILE as read (all whitespace kept), as a stream: memory grows with\n"
    "its distinct strings, not with its nodes. Prints:\n"
    "  input, bytes in, load time   the source, its size and the time the load took\n"
    "  nodes                        all nodes, then the count of each kind present\n"
    "                               (attributes and whitespace are nodes too)\n"
    "  distinct strings             entries of the document's string table\n"
    "  maximum depth                elements nested in elements (root alone: 1)\n"
    "\n"
    "  -o, --output=OUT  write to OUT instead of standard output\n"
    "  -h, --help        show this text\n"
    "\n"
    "Messages of loading at failure level go to standard error (exit status 1).\n",
    {},
    RunStats,
};

}  // namespace quiddoc::tool

// The flat dump of TreeDump.h printed while the document is read as a
// stream: the same lines in the same order, in memory that does not grow
// with the document (see DumpSpool.h for the values that come late).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/DumpSpool.h"
#include "quiddoc/streaming/StreamHandler.h"

namespace quiddoc {

class TQuiddoc;
class TStream;

// Values of elements found beforehand, by the element's ordinal (its place
// among all StartElement calls of a reading, from 0).
using TKnownValues = std::map<int64_t, std::string>;

// Prints the first top-level element and everything below it, as DumpNode
// does with the path "Root"; later top-level elements are not printed. An
// element whose value comes late gets a hole in the spool, tagged with its
// ordinal, unless knownValues has it.
class TStreamDump : public TkxStreamHandler {
public:
    explicit TStreamDump(TDumpSpool& out, const TKnownValues* knownValues = nullptr)
        : out_(out), knownValues_(knownValues) {}

    void StartElement(TkxElement& element, int depth) override;
    void EndElement(TkxElement& element, int depth, bool complete) override;

private:
    struct TFrame {
        TkxElement* Element;
        int64_t Ordinal;
        size_t PathLength;   // of the path that the element's own lines carry
        bool LinesWritten;   // its line (or the line with a hole) and its attribute lines
        bool Waiting;        // its value goes into Hole
        TDumpSpool::THole Hole;
    };
    // The frame's line and attribute lines; the value goes into a hole when
    // the element has none yet and more may come.
    void WriteLines(TFrame& frame, bool valueFinal);

    TDumpSpool& out_;
    const TKnownValues* knownValues_;
    int64_t ordinal_ = 0;  // of the next StartElement
    std::string path_;  // the path of the innermost element's children
    std::vector<TFrame> frames_;
    bool inRoot_ = false;
    bool rootDone_ = false;
    std::string nameScratch_;
    std::string valueScratch_;
};

// Reads source into doc as a stream (doc's options apply; WhitespaceMode
// is set to wmIndented first, as for the tree dump) and prints the dump.
// spoolMemory: bytes of late lines held in memory before the spool's file.
void StreamDumpSource(TQuiddoc& doc, TStream& source, TConsoleOutput& out,
                      size_t spoolMemory = kDumpSpoolMemory);
// Bytes of late lines that StreamDumpFile lets the spool's temporary file
// hold before it looks ahead instead.
inline constexpr uint64_t kDumpSpoolFileLimit = uint64_t{256} << 20;

// The same for a file, which can be read again: when late lines fill the
// spool's file up to fileLimit, the value that keeps them waiting is looked
// up by reading ahead (LateValueProbe.h) and the dump starts again, leaving
// out what it printed already. So the temporary file stays small whatever
// the document, at the price of reading it again; after maxRestarts, and
// for a source that is not a regular file, the spool's file has no limit.
void StreamDumpFile(TQuiddoc& doc, const std::string& fileName, TConsoleOutput& out,
                    size_t spoolMemory = kDumpSpoolMemory, uint64_t fileLimit = kDumpSpoolFileLimit,
                    int maxRestarts = 16);

}  // namespace quiddoc

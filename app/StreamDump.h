// The flat dump of TreeDump.h printed while the document is read as a
// stream: the same lines in the same order, in memory that does not grow
// with the document (see DumpSpool.h for the values that come late).
#pragma once

#include <string>
#include <vector>

#include "app/DumpSpool.h"
#include "quiddoc/streaming/StreamHandler.h"

namespace quiddoc {

class TQuiddoc;
class TStream;

// Prints the first top-level element and everything below it, as DumpNode
// does with the path "Root"; later top-level elements are not printed.
class TStreamDump : public TkxStreamHandler {
public:
    explicit TStreamDump(TDumpSpool& out) : out_(out) {}

    void StartElement(TkxElement& element, int depth) override;
    void EndElement(TkxElement& element, int depth, bool complete) override;

private:
    struct TFrame {
        TkxElement* Element;
        size_t PathLength;   // of the path that the element's own lines carry
        bool LinesWritten;   // its line (or the line with a hole) and its attribute lines
        bool Waiting;        // its value goes into Hole
        TDumpSpool::THole Hole;
    };
    // The frame's line and attribute lines; the value goes into a hole when
    // the element has none yet and more may come.
    void WriteLines(TFrame& frame, bool valueFinal);

    TDumpSpool& out_;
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
void StreamDumpFile(TQuiddoc& doc, const std::string& fileName, TConsoleOutput& out);

}  // namespace quiddoc

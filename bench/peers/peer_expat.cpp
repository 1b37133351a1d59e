// expat: stream the file through the SAX parser in 64 KB blocks; the
// callbacks count what a walk would visit. Load and walk are one phase.
#include <expat.h>

#include <cstring>

#include "PeerTiming.h"

namespace {

// The user data is the TWalkTotals handed to XML_SetUserData. The element counts as one node, with
// no value.
void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attrs) {
    auto* totals = static_cast<TWalkTotals*>(data);
    totals->Add(std::strlen(name), 0);
    // Attributes arrive as a null-terminated array of name/value pairs, so i steps by two. Each
    // pair counts as one node.
    for (int i = 0; attrs[i]; i += 2) totals->Add(std::strlen(attrs[i]), std::strlen(attrs[i + 1]));
}

void XMLCALL OnEnd(void*, const XML_Char*) {}

// expat may deliver one text run in several calls, and each call counts as one node.
void XMLCALL OnText(void* data, const XML_Char*, int length) {
    static_cast<TWalkTotals*>(data)->Add(0, static_cast<size_t>(length));
}

}  // namespace

int main(int argc, char** argv) {
    TPeerArgs args;
    // This program has no save phase, so a --save argument is rejected with exit code 2.
    if (!args.Parse(argc, argv) || args.save) return 2;
    TPhaseTimer timer;
    TWalkTotals totals;
    timer.Start();
    FILE* file = std::fopen(args.file, "rb");
    if (!file) return 1;
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &totals);
    XML_SetElementHandler(parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser, OnText);
    bool done = false;
    while (!done) {
        // The parser owns this 64 KB buffer; the bytes are read straight into it.
        void* buffer = XML_GetBuffer(parser, 1 << 16);
        const size_t count = std::fread(buffer, 1, 1 << 16, file);
        // A short read marks the last block. A file of exactly 128 KB reads two full blocks and
        // then makes a final call with a count of 0.
        done = count < (1 << 16);
        if (XML_ParseBuffer(parser, static_cast<int>(count), done) == XML_STATUS_ERROR) {
            std::fprintf(stderr, "expat: %s\n", XML_ErrorString(XML_GetErrorCode(parser)));
            return 1;
        }
    }
    XML_ParserFree(parser);
    std::fclose(file);
    // Parsing and walking happen together, so the whole run is timed as the single load phase.
    timer.Stop("load");
    totals.Print();
    timer.Print();
    return 0;
}

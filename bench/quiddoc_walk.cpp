// Loads one document with LoadFromFile (text or binary, told apart by the
// signature), walks every node, and optionally saves it again; the
// counterpart of the peer programs in bench/peers.
//
//   quiddoc_walk FILE [--save OUT] [--binary-save OUT] [--no-walk]
//
// stdout: one summary line (node count and a checksum over name and value
// lengths, so the walk cannot be optimised away).
// stderr: "phases load=MS walk=MS save=MS" with the time of each phase run.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "quiddoc/Quiddoc.h"

namespace {

using namespace quiddoc;
using TClock = std::chrono::steady_clock;

struct TWalkTotals {
    uint64_t nodes = 0;
    uint64_t checksum = 0;
};

// Every node in document order, with its name and value (read in place, as
// a program that only looks at them would).
TWalkTotals WalkDocument(const TQuiddoc& doc) {
    TWalkTotals totals;
    std::string scratch;
    for (TXmlNode* node = doc.FirstNode(); node; node = doc.NextNode(node)) {
        ++totals.nodes;
        const size_t nameLength = node->NameView(scratch).size();
        totals.checksum += nameLength * 31 + node->ValueView(scratch).size();
    }
    return totals;
}

double MillisecondsSince(TClock::time_point start) {
    return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

int Usage() {
    std::fprintf(stderr, "usage: quiddoc_walk FILE [--save OUT] [--binary-save OUT] [--no-walk]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string fileName = argv[1];
    std::string saveName;
    std::string binarySaveName;
    bool walk = true;
    for (int i = 2; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--save") == 0 && hasValue) {
            saveName = argv[++i];
        } else if (std::strcmp(argv[i], "--binary-save") == 0 && hasValue) {
            binarySaveName = argv[++i];
        } else if (std::strcmp(argv[i], "--no-walk") == 0) {
            walk = false;
        } else {
            return Usage();
        }
    }

    try {
        TQuiddoc doc;
        std::string phases = "phases";
        char field[64];

        TClock::time_point start = TClock::now();
        doc.LoadFromFile(fileName);
        std::snprintf(field, sizeof field, " load=%.3f", MillisecondsSince(start));
        phases += field;

        TWalkTotals totals;
        if (walk) {
            start = TClock::now();
            totals = WalkDocument(doc);
            std::snprintf(field, sizeof field, " walk=%.3f", MillisecondsSince(start));
            phases += field;
        }
        if (!saveName.empty()) {
            start = TClock::now();
            doc.SaveToFile(saveName);
            std::snprintf(field, sizeof field, " save=%.3f", MillisecondsSince(start));
            phases += field;
        }
        if (!binarySaveName.empty()) {
            start = TClock::now();
            doc.SaveToBinaryFile(binarySaveName);
            std::snprintf(field, sizeof field, " binsave=%.3f", MillisecondsSince(start));
            phases += field;
        }
        std::printf("nodes=%llu checksum=%llu\n", static_cast<unsigned long long>(totals.nodes),
                    static_cast<unsigned long long>(totals.checksum));
        std::fprintf(stderr, "%s\n", phases.c_str());
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "quiddoc_walk: %s\n", failure.what());
        return 1;
    }
    return 0;
}

// Phase timing shared by the peer programs: collects "name=milliseconds"
// fields and prints them as one "phases ..." line on stderr, the same form
// that quiddoc_walk prints.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

class TPhaseTimer {
public:
    void Start() { start_ = std::chrono::steady_clock::now(); }
    void Stop(const char* name) {
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
        char field[64];
        std::snprintf(field, sizeof field, " %s=%.3f", name, ms);
        line_ += field;
    }
    void Print() const { std::fprintf(stderr, "%s\n", line_.c_str()); }

private:
    std::chrono::steady_clock::time_point start_;
    std::string line_ = "phases";
};

// Node count and a checksum over name and value lengths, printed on stdout
// so that no walk can be optimised away.
struct TWalkTotals {
    unsigned long long nodes = 0;
    unsigned long long checksum = 0;
    void Add(size_t nameLength, size_t valueLength) {
        ++nodes;
        checksum += nameLength * 31 + valueLength;
    }
    void Print() const { std::printf("nodes=%llu checksum=%llu\n", nodes, checksum); }
};

// "PROGRAM FILE [--save OUT]".
struct TPeerArgs {
    const char* file = nullptr;
    const char* save = nullptr;
    bool Parse(int argc, char** argv) {
        if (argc < 2) return false;
        file = argv[1];
        if (argc == 4 && std::string(argv[2]) == "--save") save = argv[3];
        else if (argc != 2) return false;
        return true;
    }
};

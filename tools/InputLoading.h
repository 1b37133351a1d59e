// Loading the tool's input: a named file or standard input ("-"), XML text or
// binary XML, with a progress bar for large inputs on a terminal.
#pragma once

#include <cstdint>
#include <string>

#include "tools/ToolDocument.h"

namespace quiddoc::tool {

// How the input is named in messages: "(standard input)" for "-".
std::string InputDisplayName(const std::string& file);

struct TLoadReport {
    int64_t BytesIn = 0;
    double Seconds = 0;  // wall time of the load itself
};

// Loads file into doc with the document's current options. Standard input,
// pipes and devices are read into memory first. Failures to open or read are
// raised.
TLoadReport LoadInput(TToolDocument& doc, const std::string& file);

}  // namespace quiddoc::tool

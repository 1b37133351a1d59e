// Reading the tool's input as a stream (TkxStreamReader): a named file or
// standard input ("-"), XML text or binary XML. Regular files are read from
// disk with a progress bar for large inputs on a terminal; standard input,
// pipes and devices are read as they come, so no input is held whole except
// the binary form, whose reader needs all of it. As with LoadInput, the
// document's OnSourceLoaded gets the source once it has been read, unless it
// cannot be read again (a text from a pipe): messages then give positions in
// the converted text instead of lines and columns.
#pragma once

#include <string>

#include "quiddoc/streaming/StreamReader.h"
#include "tools/InputLoading.h"
#include "tools/ToolDocument.h"

namespace quiddoc::tool {

// Reads the input through reader (made on doc with the caller's handler),
// with doc's options. Failures to open or read are raised.
TLoadReport StreamInput(TToolDocument& doc, const std::string& file, TkxStreamReader& reader);

}  // namespace quiddoc::tool

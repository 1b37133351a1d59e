// Whether TAVO loads the whole tree or reads the file as a stream. The
// environment variable TAVO_STREAM decides: "always", "never", or (unset,
// "auto", anything else) by the file: sources that are not regular files
// (pipes, devices) and files of kStreamFromBytes or more are streamed.
#pragma once

#include <cstdint>
#include <string>

namespace quiddoc {

enum class TDumpRoute { Tree, Stream };

inline constexpr int64_t kStreamFromBytes = int64_t{64} << 20;

// setting: the value of TAVO_STREAM, nullptr when unset.
TDumpRoute ChooseDumpRoute(const char* setting, const std::string& fileName);

}  // namespace quiddoc

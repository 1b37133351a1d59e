// Test helpers for files: whole-file reads and per-process temporary files.
#pragma once

#include <filesystem>
#include <string>

namespace quiddoc::testing {

// The bytes of the file; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

// A path in the test temporary folder that no other process uses: ctest runs
// the cases of one test program in parallel processes.
std::string TempPath(const std::string& name);

// Writes content to TempPath(name) and answers that path.
std::string WriteTempFile(const std::string& name, const std::string& content);

}  // namespace quiddoc::testing

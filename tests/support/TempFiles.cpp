/*
 * Reads whole files as bytes and makes per-process paths in the gtest temporary folder, optionally
 * writing content there.
 */
#include "support/TempFiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace quiddoc::testing {

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string TempPath(const std::string& name) {
    // The process id keeps parallel test processes apart: pid 42 and name a.xml end in
    // quiddoc_42_a.xml.
    return ::testing::TempDir() + "quiddoc_" + std::to_string(::getpid()) + "_" + name;
}

std::string WriteTempFile(const std::string& name, const std::string& content) {
    std::string path = TempPath(name);
    // The temporary stream flushes and closes at the end of the statement; a failed open is not
    // reported.
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

}  // namespace quiddoc::testing

// Test helper for end-to-end runs: a shell command line with its exit status
// and its captured standard output and error.
#pragma once

#include <string>

namespace quiddoc::testing {

struct TRun {
    int status = -1;  // the exit status; -1 when the command did not exit
    std::string out;
    std::string err;
};

// The exit status that a std::system result carries; -1 when the command
// did not exit normally.
int ExitStatusOf(int systemResult);

// Runs commandLine with /bin/sh as one group whose standard output and error
// go to per-process temporary files that are read back; redirections inside
// commandLine take precedence.
TRun RunShellCommand(const std::string& commandLine);

// word in single quotes, one word for the shell whatever it holds.
std::string ShellQuoted(const std::string& word);

// Runs the built TAVO through RunShellCommand; arguments is shell text after
// the program's path, so it may quote, redirect and pipe.
TRun RunTavo(const std::string& arguments);

// RunTavo with the one argument path.
TRun RunTavoOn(const std::string& path);

}  // namespace quiddoc::testing

/*
 * Loads the tool's input into a document. A regular file is opened as a file stream directly.
 * Standard input ("-"), pipes and other non-regular paths are read to their end into a memory
 * stream first. Both paths go through LoadStream, which attaches a progress bar for the length of
 * the load, times LoadFromStream, and then calls the document's OnSourceLoaded hook with the same
 * stream.
 */
#include "tools/InputLoading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "kxStreams/FastMemStream.h"
#include "platform/Exceptions.h"
#include "platform/FileStream.h"
#include "platform/Format.h"
#include "tools/ProgressBar.h"
#include "tools/ReadOnlyDescriptor.h"

namespace quiddoc::tool {

namespace {

constexpr size_t kReadChunk = 64 * 1024;

// Reads a descriptor to its end: standard input, pipes and devices, which
// cannot seek back to the start or tell their size.
void ReadToEnd(int fd, const std::string& name, TkxFastMemStream& target) {
    // Each call uses a 64 KiB buffer on the stack.
    char buffer[kReadChunk];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read of zero bytes is the end of input. An interrupted read is retried, and any other
        // error becomes EReadError naming the input.
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            throw EReadError(FormatText("Cannot read file \"%s\". %s", name.c_str(), std::strerror(errno)));
        }
        target.WriteBuffer(buffer, n);
    }
    // The stream is rewound so the load starts at its first byte.
    target.SetPosition(0);
}

bool IsRegularFile(const std::string& file) {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file counts as one. A path stat fails on
    // goes the descriptor route in LoadInput.
    return ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Loads the stream with the progress bar attached, then detaches it.
TLoadReport LoadStream(TToolDocument& doc, TStream& stream, const std::string& inputName) {
    TLoadReport report;
    // The size is taken before loading and also sets the length of the progress bar.
    report.BytesIn = stream.Size();
    TProgressBar bar(inputName, report.BytesIn);
    // TDetach clears OnStreamProgress on every exit, including when LoadFromStream throws, so the
    // callback never outlives the bar it refers to.
    struct TDetach {
        TQuiddoc& Doc;
        ~TDetach() { Doc.OnStreamProgress = nullptr; }
    } detach{doc};
    if (bar.Active()) doc.OnStreamProgress = [&bar](TQuiddoc*, int64_t position) { bar.Show(position); };
    const auto start = std::chrono::steady_clock::now();
    doc.LoadFromStream(stream);
    // Seconds covers LoadFromStream only, not the OnSourceLoaded hook that follows.
    report.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (doc.OnSourceLoaded) doc.OnSourceLoaded(stream);
    return report;
}

}  // namespace

std::string InputDisplayName(const std::string& file) { return file == "-" ? "(standard input)" : file; }

TLoadReport LoadInput(TToolDocument& doc, const std::string& file) {
    // "-" is tested first, so it always means standard input and is never opened as a file.
    if (file != "-" && IsRegularFile(file)) {
        TFileStream input(file, fmOpenRead);
        return LoadStream(doc, input, file);
    }
    TkxFastMemStream input;
    if (file == "-") {
        ReadToEnd(STDIN_FILENO, InputDisplayName(file), input);
    } else {
        const TReadOnlyDescriptor source(file);
        ReadToEnd(source.Fd(), file, input);
    }
    return LoadStream(doc, input, InputDisplayName(file));
}

}  // namespace quiddoc::tool

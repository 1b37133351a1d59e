#include "tools/InputStreaming.h"

#include <chrono>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "kxStreams/FastMemStream.h"
#include "platform/Exceptions.h"
#include "platform/FileStream.h"
#include "platform/Format.h"
#include "tools/ProgressBar.h"
#include "tools/ReadOnlyDescriptor.h"
#include "tools/SequentialInput.h"

namespace quiddoc::tool {

namespace {

// The signature of the binary form, which is read whole.
constexpr std::string_view kBinarySignature = "$BXM";

// Reads the stream; a source that can be read again is handed to the
// document's OnSourceLoaded afterwards (message places, as LoadInput does).
TLoadReport ReadTimed(TToolDocument& doc, TkxStreamReader& reader, TStream& stream, bool canReread) {
    const auto start = std::chrono::steady_clock::now();
    reader.ReadStream(stream);
    TLoadReport report;
    report.BytesIn = stream.Size();
    report.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (canReread && doc.OnSourceLoaded) doc.OnSourceLoaded(stream);
    return report;
}

// Standard input, a pipe or a device, read as it comes: it cannot be read
// again, so its messages keep their positions in the converted text.
TLoadReport StreamDescriptor(TToolDocument& doc, int fd, const std::string& name, TkxStreamReader& reader) {
    TSequentialInput input(fd, name);
    if (input.Peek(kBinarySignature.size()) != kBinarySignature) return ReadTimed(doc, reader, input, false);
    TkxFastMemStream whole;
    char buffer[64 * 1024];
    for (int64_t n; (n = input.Read(buffer, sizeof buffer)) > 0;) whole.WriteBuffer(buffer, n);
    whole.SetPosition(0);
    return ReadTimed(doc, reader, whole, true);
}

}  // namespace

TLoadReport StreamInput(TToolDocument& doc, const std::string& file, TkxStreamReader& reader) {
    if (file == "-") return StreamDescriptor(doc, STDIN_FILENO, InputDisplayName(file), reader);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        const TReadOnlyDescriptor source(file);
        return StreamDescriptor(doc, source.Fd(), file, reader);
    }
    TFileStream input(file, fmOpenRead);
    TProgressBar bar(file, input.Size());
    struct TDetach {
        TQuiddoc& Doc;
        ~TDetach() { Doc.OnStreamProgress = nullptr; }
    } detach{doc};
    if (bar.Active()) doc.OnStreamProgress = [&bar](TQuiddoc*, int64_t position) { bar.Show(position); };
    return ReadTimed(doc, reader, input, true);
}

}  // namespace quiddoc::tool

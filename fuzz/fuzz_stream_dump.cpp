// TAVO's dump read as a stream against the dump of the loaded tree: both must
// print the same bytes for any input. The first byte chooses the options:
//   bit 0     ResolveCharRefs
//   bits 1-2  the spool's memory: 8 MiB, 4 KiB, 64 B or 1 B (late lines
//             through the temporary file)
//   bit 3     the string table packed every 256 bytes of source
//   bit 4     the source in the binary form (the rest saved as binary XML)
//   bit 5     TAVO's road for a file: the source in a file, late lines that
//             fill the spool's memory (no temporary file) make the dump look
//             the value up and start again, up to 4 times
// The rest is the source. Trees whose dump would outgrow the bound of
// OutputBound.h are left out.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "app/ConsoleOutput.h"
#include "app/DumpSpool.h"
#include "app/StreamDump.h"
#include "app/TreeDump.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/OutputBound.h"
#include "quiddoc/Quiddoc.h"
#include "quiddoc/streaming/StreamReader.h"

using namespace quiddoc;

namespace {

constexpr size_t kSpoolMemories[4] = {size_t{8} << 20, 4096, 64, 1};

// An in-memory file that a console output writes to, read back whole.
class TMemoryFile {
public:
    TMemoryFile() : fd_(memfd_create("dump", 0)) { FUZZ_CHECK(fd_ >= 0, "memfd_create"); }
    ~TMemoryFile() { close(fd_); }
    int Fd() const { return fd_; }
    std::string Contents() const {
        std::string text(static_cast<size_t>(lseek(fd_, 0, SEEK_END)), '\0');
        FUZZ_CHECK(pread(fd_, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()), "read back");
        return text;
    }

private:
    int fd_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t options = data[0];
    std::string source(reinterpret_cast<const char*>(data + 1), size - 1);
    if (options & 16) {
        TQuiddoc text;
        text.LoadFromText(source);
        TkxFastMemStream binary;
        text.SaveToBinaryStream(binary);
        source.assign(reinterpret_cast<const char*>(binary.Memory()), static_cast<size_t>(binary.Size()));
    }

    TMemoryFile treeFile;
    {
        TQuiddoc doc;
        doc.SetResolveCharRefs(options & 1);
        doc.SetWhitespaceMode(wmIndented);
        doc.LoadFromText(source);
        if (!fuzzing::DumpWithinBound(fuzzing::MeasureNestedOutput(doc))) return 0;
        TConsoleOutput out(treeFile.Fd(), 1 << 16);
        DumpLoadedDocument(doc, out);
        out.Flush();
    }

    TMemoryFile streamFile;
    if (options & 32) {
        TMemoryFile sourceFile;
        FUZZ_CHECK(write(sourceFile.Fd(), source.data(), source.size()) == static_cast<ssize_t>(source.size()),
                   "source written");
        TQuiddoc doc;
        doc.SetResolveCharRefs(options & 1);
        TConsoleOutput out(streamFile.Fd(), 1 << 16);
        StreamDumpFile(doc, "/proc/self/fd/" + std::to_string(sourceFile.Fd()), out,
                       kSpoolMemories[(options >> 1) & 3], 0, 4);
        out.Flush();
    } else {
        TQuiddoc doc;
        doc.SetResolveCharRefs(options & 1);
        doc.SetWhitespaceMode(wmIndented);
        TConsoleOutput out(streamFile.Fd(), 1 << 16);
        TDumpSpool spool(out, kSpoolMemories[(options >> 1) & 3]);
        TStreamDump dump(spool);
        TkxStreamReader reader(doc, dump);
        if (options & 8) reader.SetTableBudget(256);
        TkxStringStream stream(source);
        reader.ReadStream(stream);
        FUZZ_CHECK(!spool.Spooling(), "every late value arrives");
        out.Flush();
        FUZZ_CHECK(doc.TopLevelNodes().Count() == 0, "the reader leaves no nodes behind");
    }
    FUZZ_CHECK(streamFile.Contents() == treeFile.Contents(), "the streamed dump is the tree's dump");
    return 0;
}

// TAVO: loads one XML file and prints its element tree as flat lines.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <unistd.h>

#include "app/ConsoleOutput.h"
#include "app/DumpRoute.h"
#include "app/StreamDump.h"
#include "app/TreeDump.h"
#include "quiddoc/Quiddoc.h"

using namespace quiddoc;

namespace {

const char kUsage[] =
    "Usage: TAVO [Filename]\"\r\n"
    "E.x  :  TAVO 33.xml >>1.txt \r\n"
    "The result will in 1.txt\r\n";

std::string ModuleName(const char* argv0) {
    std::string name = argv0 ? argv0 : "TAVO";
    size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// "Exception <kind> in module <file> at <address>." then the message (with a
// final "."), then an empty line; CR LF throughout.
void ReportFailure(const std::string& module, const char* kind, const std::string& message) {
    std::string text = message;
    if (!text.empty() && text.back() != '.') text += '.';
    std::string report = "Exception " + std::string(kind) + " in module " + module + " at 00000000.\r\n" +
                         text + "\r\n\r\n";
    ssize_t ignored = ::write(STDERR_FILENO, report.data(), report.size());
    (void)ignored;
}

int RunTool(int argc, char** argv) {
    TConsoleOutput out(STDOUT_FILENO);
    const std::string module = ModuleName(argc > 0 ? argv[0] : nullptr);
    try {
        if (argc < 2) {
            out.Write(kUsage);
            out.Flush();
            return 0;
        }
        // The process ends right after the dump: the document is left for
        // the exit to reclaim instead of being freed node by node. It stays
        // reachable from here, so leak checkers do not count it.
        static TQuiddoc* const document = new TQuiddoc;
        TQuiddoc& doc = *document;
        // The stream gives the same lines in memory that does not grow with
        // the file.
        if (ChooseDumpRoute(std::getenv("TAVO_STREAM"), argv[1]) == TDumpRoute::Stream)
            StreamDumpFile(doc, argv[1], out);
        else
            TreeDumpFile(doc, argv[1], out);
        out.Flush();
    } catch (const EQuiddocError& e) {
        out.TryFlush();
        ReportFailure(module, e.KindName(), e.what());
        return 1;
    } catch (const std::bad_alloc&) {
        out.TryFlush();
        ReportFailure(module, "EOutOfMemory", "Out of memory");
        return 1;
    } catch (const std::exception& e) {
        out.TryFlush();
        ReportFailure(module, "Exception", e.what());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A closed pipe must surface as a failed write, not end the process silently.
    std::signal(SIGPIPE, SIG_IGN);
    return RunTool(argc, argv);
}

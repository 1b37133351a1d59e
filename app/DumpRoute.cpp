#include "app/DumpRoute.h"

#include <string_view>
#include <sys/stat.h>

namespace quiddoc {

TDumpRoute ChooseDumpRoute(const char* setting, const std::string& fileName) {
    const std::string_view choice = setting ? setting : "";
    if (choice == "always") return TDumpRoute::Stream;
    if (choice == "never") return TDumpRoute::Tree;
    struct stat info {};
    // A file that cannot be examined takes the tree's road, which reports
    // why it cannot be opened.
    if (::stat(fileName.c_str(), &info) != 0) return TDumpRoute::Tree;
    if (!S_ISREG(info.st_mode)) return TDumpRoute::Stream;
    return info.st_size >= kStreamFromBytes ? TDumpRoute::Stream : TDumpRoute::Tree;
}

}  // namespace quiddoc

// Test helper: a folder of its own for a test, so that the test can see every
// file that an operation leaves in it; removed with its content at the end.
#pragma once

#include <set>
#include <string>
#include <sys/types.h>

namespace quiddoc::testing {

class TTempFolder {
public:
    TTempFolder();
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::string& Path() const { return path_; }
    // Path of name inside the folder.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    // Writes content to name with the given permission bits; answers the path.
    std::string Write(const std::string& name, const std::string& content, mode_t mode = 0644) const;
    // The names in the folder (hidden ones too).
    std::set<std::string> Names() const;

private:
    std::string path_;
};

// The permission bits of a file (following links); -1 when it is missing.
int ModeOf(const std::string& path);

}  // namespace quiddoc::testing

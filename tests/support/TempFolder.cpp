/*
 * Makes a unique folder under the gtest temporary folder, writes files into it with chosen
 * permission bits and lists its names. On destruction it gives every subfolder back its rights,
 * then removes the whole tree.
 */
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace quiddoc::testing {

TTempFolder::TTempFolder() {
    std::string pattern = ::testing::TempDir() + "quiddoc_folder_XXXXXX";
    // mkdtemp fills in the XXXXXX in place; when it fails, path_ stays empty and the destructor
    // leaves everything alone.
    if (::mkdtemp(pattern.data())) path_ = pattern;
}

TTempFolder::~TTempFolder() {
    if (path_.empty()) return;
    // Tests take write rights away from folders; give them back to remove.
    std::error_code ignored;
    // Without write and search rights on a folder, its entries cannot be removed; errors are
    // ignored so cleanup never throws.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
        if (entry.is_directory(ignored)) ::chmod(entry.path().c_str(), 0700);
    ::chmod(path_.c_str(), 0700);
    std::filesystem::remove_all(path_, ignored);
}

std::string TTempFolder::Write(const std::string& name, const std::string& content, mode_t mode) const {
    const std::string path = *this / name;
    // The stream closes at the end of the statement, so chmod acts on the complete file and sets
    // the bits exactly, whatever the umask or an earlier mode.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    ::chmod(path.c_str(), mode);
    return path;
}

std::set<std::string> TTempFolder::Names() const {
    std::set<std::string> names;
    std::error_code ignored;
    // A missing folder yields an empty set, because the error is swallowed.
    for (const auto& entry : std::filesystem::directory_iterator(path_, ignored))
        names.insert(entry.path().filename().string());
    return names;
}

int ModeOf(const std::string& path) {
    struct stat st {};
    // 07777 keeps the permission, set-id and sticky bits and drops the file type.
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

}  // namespace quiddoc::testing

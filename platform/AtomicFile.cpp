#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace quiddoc {

namespace {

// Links followed before the target counts as a loop (the kernel's own limit).
constexpr int kMaxLinkHops = 40;
// Names tried before creating the new file gives up.
constexpr int kMaxNameTries = 100;
// Bytes of the target's name kept in the new file's name, so that the name
// stays within the file system's limit of 255.
constexpr size_t kMaxKeptNameLength = 200;

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows symbolic links at the end of the path, also to a file that does not
// exist yet; folders on the way stay as they are (a rename works through them).
std::string ResolveLinks(const std::string& fileName) {
    std::string path = fileName;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0) FailFileCreate(fileName, errno);
        target.resize(static_cast<size_t>(n));
        if (target.empty()) FailFileCreate(fileName, ENOENT);
        path = target.front() == '/' ? target : FolderOf(path) + "/" + target;
    }
    FailFileCreate(fileName, ELOOP);
}

std::string NameSuffix() {
    thread_local std::mt19937_64 random{std::random_device{}() ^ (static_cast<uint64_t>(::getpid()) << 32)};
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix(8, '0');
    for (char& c : suffix) c = kDigits[random() % (sizeof kDigits - 1)];
    return suffix;
}

// Creates a new file beside placedName, hidden and named after it; answers its
// descriptor and stores its name. The mode 0666 lets the umask and a default
// ACL of the folder apply as for any new file.
int CreateBeside(const std::string& fileName, const std::string& placedName, std::string& temporaryName) {
    const size_t slash = placedName.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : placedName.substr(0, slash + 1);
    const std::string base = placedName.substr(slash == std::string::npos ? 0 : slash + 1, kMaxKeptNameLength);
    for (int attempt = 0; attempt < kMaxNameTries; ++attempt) {
        temporaryName = folder + "." + base + "." + NameSuffix() + ".tmp";
        const int fd = ::open(temporaryName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) FailFileCreate(fileName, errno);
    }
    FailFileCreate(fileName, EEXIST);
}

// Gives the new file the owner and permission bits of the file it replaces;
// answers 0 or the reason of failure. The owner goes first, since a change of
// owner clears the set-id bits; only some users may change it, so a refusal
// leaves the new file theirs.
int TakeOverAttributes(int fd, const struct stat& target) {
    struct stat own {};
    if (::fstat(fd, &own) == 0 && (own.st_uid != target.st_uid || own.st_gid != target.st_gid))
        (void)::fchown(fd, target.st_uid, target.st_gid);
    return ::fchmod(fd, target.st_mode & 07777) == 0 ? 0 : errno;
}

// After a rename the folder's entry is what must reach the disk; file systems
// that cannot sync a folder answer an error that changes nothing here.
void SyncFolder(const std::string& path) {
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

TAtomicFile::TAtomicFile(const std::string& fileName) : fileName_(fileName) {
    struct stat target {};
    const bool exists = ::stat(fileName.c_str(), &target) == 0;
    if (exists && S_ISDIR(target.st_mode)) FailFileCreate(fileName, EISDIR);
    if (exists && !S_ISREG(target.st_mode)) {
        // A device or a pipe cannot be replaced, only written; it is opened
        // by the name given, since links to one (/dev/stdout) need not name
        // a path.
        file_ = std::make_unique<TFileStream>(fileName, fmCreate);
        return;
    }
    placedName_ = ResolveLinks(fileName);
    const int fd = CreateBeside(fileName, placedName_, temporaryName_);
    const int err = exists ? TakeOverAttributes(fd, target) : 0;
    try {
        if (err != 0) {
            ::close(fd);
            FailFileCreate(fileName, err);
        }
        file_ = std::make_unique<TFileStream>(fd, fileName);  // closes fd when it fails
    } catch (...) {
        ::unlink(temporaryName_.c_str());
        throw;
    }
}

TAtomicFile::~TAtomicFile() {
    file_.reset();
    if (!committed_ && !temporaryName_.empty()) ::unlink(temporaryName_.c_str());
}

TFileStream& TAtomicFile::File() {
    if (!file_) FailFileWrite(fileName_, EBADF);  // committed, or a commit failed
    return *file_;
}

int64_t TAtomicFile::Read(void* buffer, int64_t count) { return File().Read(buffer, count); }

int64_t TAtomicFile::Write(const void* buffer, int64_t count) { return File().Write(buffer, count); }

int64_t TAtomicFile::Seek(int64_t offset, TSeekOrigin origin) { return File().Seek(offset, origin); }

int64_t TAtomicFile::Size() { return File().Size(); }

void TAtomicFile::SetSize(int64_t newSize) { File().SetSize(newSize); }

int TAtomicFile::Descriptor() { return File().Descriptor(); }

void TAtomicFile::Commit() {
    if (committed_) return;
    // Taken out first: the stream takes nothing more, whatever the outcome.
    const std::unique_ptr<TFileStream> file = std::move(file_);
    if (!file) FailFileWrite(fileName_, EBADF);
    const bool replacing = !temporaryName_.empty();
    if (replacing) file->Sync();
    file->Close();
    if (replacing && std::rename(temporaryName_.c_str(), placedName_.c_str()) != 0) FailFileWrite(fileName_, errno);
    committed_ = true;
    if (replacing) SyncFolder(placedName_);
}

}  // namespace quiddoc

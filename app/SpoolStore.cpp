/*
 * Backs TSpoolStore: Append fills the single memory block. When the block is full, AppendSpilling
 * moves all of it to the end of the temporary file and starts again at the block's front, so
 * offsets below fileSize_ live in the file and the rest in memory. WriteAt and ReadAt split a
 * range at fileSize_ and serve each side from its part. Clear empties both parts but keeps the
 * block and the descriptor.
 */
#include "app/SpoolStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace quiddoc {

namespace {

[[noreturn]] void RaiseSpoolError(const char* action) {
    // errno is copied before any other call can change it.
    const int error = errno;
    throw EInOutError(FormatText("I/O error %d: cannot %s the dump's temporary file: %s", error, action,
                                 std::strerror(error)));
}

// A zero result from pwrite is raised like an error.
void WriteAllAt(int fd, const char* data, size_t size, uint64_t offset) {
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, data, size, static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) RaiseSpoolError("write");
        data += written;
        size -= static_cast<size_t>(written);
        offset += static_cast<uint64_t>(written);
    }
}

// A zero result means the file ended before size bytes were read, which is raised as a read error.
void ReadAllAt(int fd, char* data, size_t size, uint64_t offset) {
    while (size > 0) {
        const ssize_t got = ::pread(fd, data, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) RaiseSpoolError("read");
        data += got;
        size -= static_cast<size_t>(got);
        offset += static_cast<uint64_t>(got);
    }
}

}  // namespace

// A limit of 0 becomes 1, so that spilling a full block always frees room and AppendSpilling's
// loop moves on.
TSpoolStore::TSpoolStore(size_t memoryLimit) : memoryLimit_(std::max<size_t>(memoryLimit, 1)) {}

TSpoolStore::~TSpoolStore() {
    if (fd_ >= 0) ::close(fd_);
}

void TSpoolStore::AppendSpilling(std::string_view bytes) {
    if (!memory_) memory_.reset(new char[memoryLimit_]);
    while (!bytes.empty()) {
        const size_t room = memoryLimit_ - memoryUsed_;
        if (room == 0) {
            // The limit is checked only when the block is full. With fileLimit 100, 60 bytes in
            // the file and a full 64-byte block, 124 > 100 raises before anything is spilled.
            if (fileSize_ + memoryUsed_ > fileLimit_) throw ESpoolFull();
            SpillToFile();
            continue;
        }
        const size_t taken = std::min(room, bytes.size());
        std::memcpy(memory_.get() + memoryUsed_, bytes.data(), taken);
        memoryUsed_ += taken;
        bytes.remove_prefix(taken);
    }
}

void TSpoolStore::WriteAt(uint64_t offset, std::string_view bytes) {
    if (offset < fileSize_) {
        const size_t inFile = static_cast<size_t>(std::min<uint64_t>(bytes.size(), fileSize_ - offset));
        WriteAllAt(fd_, bytes.data(), inFile, offset);
        bytes.remove_prefix(inFile);
        offset += inFile;
    }
    // Bytes at or past fileSize_ lie in the memory block at offset - fileSize_.
    if (!bytes.empty()) std::memcpy(memory_.get() + (offset - fileSize_), bytes.data(), bytes.size());
}

void TSpoolStore::ReadAt(uint64_t offset, char* target, size_t size) const {
    if (offset < fileSize_) {
        const size_t inFile = static_cast<size_t>(std::min<uint64_t>(size, fileSize_ - offset));
        ReadAllAt(fd_, target, inFile, offset);
        target += inFile;
        size -= inFile;
        offset += inFile;
    }
    if (size > 0) std::memcpy(target, memory_.get() + (offset - fileSize_), size);
}

void TSpoolStore::Clear() {
    memoryUsed_ = 0;
    if (fileSize_ > 0 && ::ftruncate(fd_, 0) != 0) RaiseSpoolError("empty");
    fileSize_ = 0;
}

void TSpoolStore::SpillToFile() {
    if (fd_ < 0) OpenFile();
    WriteAllAt(fd_, memory_.get(), memoryUsed_, fileSize_);
    fileSize_ += memoryUsed_;
    // fileBytesWritten_ is never reset, not even by Clear.
    fileBytesWritten_ += memoryUsed_;
    memoryUsed_ = 0;
}

void TSpoolStore::OpenFile() {
    const char* folder = std::getenv("TMPDIR");
    std::string pattern = std::string(folder && *folder ? folder : "/tmp") + "/tavo-spool-XXXXXX";
    fd_ = ::mkstemp(pattern.data());
    // The name is removed right after creation, and the open descriptor keeps the file until the
    // destructor closes it.
    if (fd_ < 0) RaiseSpoolError("create");
    ::unlink(pattern.c_str());
}

}  // namespace quiddoc

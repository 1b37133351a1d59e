/*
 * Wraps a C stdio FILE in the stream interface, with a 128 KiB buffer owned by the stream. Either
 * constructor opens or adopts the file and installs that buffer before any I/O. A failed fwrite
 * saves its errno, so a later Flush or Close can report the real reason, since the stream's error
 * flag carries none. Failures become exceptions whose messages end with the system's reason.
 */
#include "platform/FileStream.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace quiddoc {

namespace {
// 1 << 17 bytes, which is 131072.
constexpr size_t kFileBufferSize = 1 << 17;

// Ends the strerror text with a period, so "No such file or directory" becomes "No such file or
// directory." in the message.
std::string OsReason(int err) {
    std::string reason = std::strerror(err);
    if (!reason.empty() && reason.back() != '.') reason += '.';
    return reason;
}
}  // namespace

TFileStream::TFileStream(const std::string& fileName, TFileMode mode) : fileName_(fileName) {
    // fmCreate truncates or creates the file. The other two modes need an existing file.
    const char* how = mode == fmCreate ? "w+b" : (mode == fmOpenReadWrite ? "r+b" : "rb");
    file_ = std::fopen(fileName.c_str(), how);
    if (file_) {
        struct stat st {};
        // fopen can succeed on a directory. It is rejected with EISDIR, so the message names that
        // reason.
        if (fstat(fileno(file_), &st) == 0 && S_ISDIR(st.st_mode)) {
            std::fclose(file_);
            file_ = nullptr;
            errno = EISDIR;
        }
    }
    if (!file_) {
        // Saves errno before the throw path can change it.
        int err = errno;
        if (mode == fmCreate) FailFileCreate(fileName, err);
        throw EFileOpenError(FormatText("Cannot open file \"%s\". %s", fileName.c_str(), OsReason(err).c_str()));
    }
    // setvbuf must come before any read or write on the FILE.
    UseOwnBuffer();
}

TFileStream::TFileStream(int descriptor, const std::string& fileName) : fileName_(fileName) {
    file_ = ::fdopen(descriptor, "r+b");
    if (!file_) {
        const int err = errno;
        ::close(descriptor);
        FailFileCreate(fileName, err);
    }
    UseOwnBuffer();
}

void TFileStream::UseOwnBuffer() {
    buffer_ = std::make_unique<char[]>(kFileBufferSize);
    std::setvbuf(file_, buffer_.get(), _IOFBF, kFileBufferSize);
}

TFileStream::~TFileStream() {
    if (file_) std::fclose(file_);
}

void FailFileCreate(const std::string& fileName, int err) {
    throw EFileCreateError(FormatText("Cannot create file \"%s\". %s", fileName.c_str(), OsReason(err).c_str()));
}

void FailFileWrite(const std::string& fileName, int err) {
    throw EWriteError(FormatText("Cannot write file \"%s\". %s", fileName.c_str(), OsReason(err).c_str()));
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
    if (count <= 0) return 0;
    const size_t n = std::fread(buffer, 1, static_cast<size_t>(count), file_);
    // A failing device must not pass for the end of the file.
    if (n < static_cast<size_t>(count) && std::ferror(file_))
        throw EReadError(FormatText("Cannot read file \"%s\". %s", fileName_.c_str(), OsReason(errno).c_str()));
    return static_cast<int64_t>(n);
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
    if (count <= 0) return 0;
    const size_t n = std::fwrite(buffer, 1, static_cast<size_t>(count), file_);
    if (n < static_cast<size_t>(count)) {
        // Kept for Flush and Close, which see only the error flag later.
        writeError_ = errno;
        FailFileWrite(fileName_, writeError_);
    }
    return static_cast<int64_t>(n);
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
    int whence = origin == soCurrent ? SEEK_CUR : (origin == soEnd ? SEEK_END : SEEK_SET);
    // A bare position query does not go through fseeko.
    if (!(origin == soCurrent && offset == 0)) fseeko(file_, static_cast<off_t>(offset), whence);
    return static_cast<int64_t>(ftello(file_));
}

int64_t TFileStream::Size() {
    // Flushes first, so the size counts bytes still in the buffer.
    std::fflush(file_);
    struct stat st {};
    if (fstat(fileno(file_), &st) == 0) return static_cast<int64_t>(st.st_size);
    return TStream::Size();
}

void TFileStream::SetSize(int64_t newSize) {
    std::fflush(file_);
    // Flushes first, so buffered bytes are not written after the truncation.
    if (ftruncate(fileno(file_), static_cast<off_t>(newSize)) != 0)
        throw EWriteError(FormatText("Cannot set size of file \"%s\". %s", fileName_.c_str(), OsReason(errno).c_str()));
}

void TFileStream::Flush() {
    if (std::fflush(file_) != 0) FailFileWrite(fileName_, errno);
    // A write failure that came before can leave the flag set even when this fflush succeeds.
    if (std::ferror(file_)) FailFileWrite(fileName_, EarlierWriteError());
}

void TFileStream::Sync() {
    Flush();
    if (::fsync(fileno(file_)) != 0) FailFileWrite(fileName_, errno);
}

void TFileStream::Close() {
    FILE* file = file_;
    // Cleared first, so the destructor never closes the FILE again, even when this throws.
    file_ = nullptr;
    // Read before fclose, after which the FILE may not be touched.
    const bool failedBefore = std::ferror(file) != 0;
    if (std::fclose(file) != 0) FailFileWrite(fileName_, errno);
    if (failedBefore) FailFileWrite(fileName_, EarlierWriteError());
}

// Uses EIO when the flag was set without a recorded reason.
int TFileStream::EarlierWriteError() const { return writeError_ != 0 ? writeError_ : EIO; }

int TFileStream::Descriptor() const { return fileno(file_); }

std::string ReadWholeFile(const std::string& fileName) {
    TFileStream f(fileName, fmOpenRead);
    std::string out;
    out.resize(static_cast<size_t>(f.Size()));
    // An empty file skips the read.
    if (!out.empty()) f.ReadBuffer(out.data(), static_cast<int64_t>(out.size()));
    return out;
}

}  // namespace quiddoc

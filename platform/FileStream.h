// File stream over the C library's buffered FILE, 64-bit positions.
#pragma once

#include <cstdio>
#include <string>

#include "platform/Stream.h"
#include "platform/UniquePtr.h"

namespace quiddoc {

enum TFileMode : uint8_t {
    fmOpenRead = 0,       // open an existing file for reading
    fmCreate = 1,         // create or replace a file for writing
    fmOpenReadWrite = 2,  // open an existing file for reading and writing
};

class TFileStream : public TStream {
public:
    // Fails with EFileOpenError "Cannot open file \"%s\". %s" or
    // EFileCreateError "Cannot create file \"%s\". %s".
    TFileStream(const std::string& fileName, TFileMode mode);
    // Adopts a descriptor opened for reading and writing; fileName is the
    // name that failure messages give. The descriptor is closed on failure.
    TFileStream(int descriptor, const std::string& fileName);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    const char* ClassName() const override { return "TFileStream"; }
    // Fails with EReadError "Cannot read file \"%s\". %s" when the device
    // reports an error (a short count alone is the end of the file).
    int64_t Read(void* buffer, int64_t count) override;
    // Fails with EWriteError "Cannot write file \"%s\". %s" when the device
    // takes fewer bytes than given (a full disk, a file size limit).
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override;
    void SetSize(int64_t newSize) override;
    // Writes what the file's buffer holds; fails with EWriteError
    // "Cannot write file \"%s\". %s" when that or an earlier write failed.
    void Flush();
    // Flush, then has the device store the bytes durably (fsync); fails as
    // Flush does.
    void Sync();
    // Flushes and closes the file, failing as Flush does; the stream takes
    // no more calls after it.
    void Close();
    // The file's descriptor, for writers that gather bytes themselves: what
    // they write there bypasses the stream's buffer, so the two are not mixed
    // without a Flush in between.
    int Descriptor() const;

    const std::string& FileName() const { return fileName_; }

private:
    // The reason of the write that set the file's error flag.
    int EarlierWriteError() const;
    void UseOwnBuffer();

    std::string fileName_;
    // The stdio buffer; owned here because the C library sizes a buffer
    // of its own by the file system's block size (4 KB), whatever is asked.
    std::unique_ptr<char[]> buffer_;
    FILE* file_ = nullptr;
    int writeError_ = 0;
};

// The failures of a named file, with the system's reason for err:
// EFileCreateError "Cannot create file \"%s\". %s" and EWriteError
// "Cannot write file \"%s\". %s".
[[noreturn]] void FailFileCreate(const std::string& fileName, int err);
[[noreturn]] void FailFileWrite(const std::string& fileName, int err);

// Whole-file helpers.
std::string ReadWholeFile(const std::string& fileName);

}  // namespace quiddoc

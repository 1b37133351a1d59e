// A file replaced whole or not at all. The bytes go to a new file beside the
// target (a unique name, created exclusively); Commit syncs it and renames it
// over the target, so a reader sees either the old content or the new, and a
// failed save (a full disk, an exception on the way) leaves the old file byte
// for byte as it was.
#pragma once

#include <memory>
#include <string>

#include "platform/FileStream.h"
#include "platform/Stream.h"

namespace quiddoc {

class TAtomicFile : public TStream {
public:
    // Creates the new file. A symbolic link is followed, so the file it points
    // at is replaced and the link stays; a target that exists takes its
    // permission bits (and, where allowed, its owner) over to the new file, a
    // new one gets 0666 less the umask. A target that is not a regular file (a
    // device, a pipe) is written in place. Fails with EFileCreateError
    // "Cannot create file \"%s\". %s", naming fileName.
    explicit TAtomicFile(const std::string& fileName);
    // Removes the new file unless Commit succeeded.
    ~TAtomicFile() override;
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    const char* ClassName() const override { return "TAtomicFile"; }
    int64_t Read(void* buffer, int64_t count) override;
    // Fails with EWriteError "Cannot write file \"%s\". %s".
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override;
    void SetSize(int64_t newSize) override;

    // Flushes and syncs the new file, renames it over the target and syncs
    // the folder. Fails with EWriteError; the target is then untouched, and
    // the destructor removes the new file. After it (also after a failure)
    // every other call fails with EWriteError.
    void Commit();
    bool Committed() const { return committed_; }

    // The new file's descriptor, for writers that gather bytes themselves
    // (see TFileStream::Descriptor).
    int Descriptor();
    // The name as given.
    const std::string& FileName() const { return fileName_; }

private:
    TFileStream& File();

    std::string fileName_;
    // The new file; empty when the target is written in place.
    std::string temporaryName_;
    // The file that the new one replaces: fileName_ with links resolved.
    std::string placedName_;
    std::unique_ptr<TFileStream> file_;
    bool committed_ = false;
};

}  // namespace quiddoc

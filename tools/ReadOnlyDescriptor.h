// A file opened for reading by descriptor (for pipes, devices and standard
// input alike), closed when the holder goes.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace quiddoc {

class TReadOnlyDescriptor {
public:
    // Throws EFileOpenError with the system's reason when the file cannot be opened.
    explicit TReadOnlyDescriptor(const std::string& file) : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (fd_ < 0)
            throw EFileOpenError(FormatText("Cannot open file \"%s\". %s", file.c_str(), std::strerror(errno)));
    }
    ~TReadOnlyDescriptor() { ::close(fd_); }
    TReadOnlyDescriptor(const TReadOnlyDescriptor&) = delete;
    TReadOnlyDescriptor& operator=(const TReadOnlyDescriptor&) = delete;

    int Fd() const { return fd_; }

private:
    int fd_;
};

}  // namespace quiddoc

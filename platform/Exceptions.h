// Failure kinds raised by the library. Every failure derives from
// EQuiddocError; what() is the fixed message text, KindName() the kind's name
// as the command-line tool reports it.
#pragma once

#include <exception>
#include <string>

namespace quiddoc {

class EQuiddocError : public std::exception {
public:
    explicit EQuiddocError(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const noexcept { return message_; }
    virtual const char* KindName() const noexcept { return "EQuiddocError"; }

private:
    std::string message_;
};

#define QUIDDOC_DECLARE_ERROR(Name, Base)                                  \
    class Name : public Base {                                             \
    public:                                                                \
        using Base::Base;                                                  \
        const char* KindName() const noexcept override { return #Name; }   \
    }

// A text that does not convert to the requested type, an invalid date, a
// failed assignment between classes.
QUIDDOC_DECLARE_ERROR(EConvertError, EQuiddocError);
// An index outside a list ("List index out of bounds (%d)").
QUIDDOC_DECLARE_ERROR(EListError, EQuiddocError);
// Stream and file failures.
QUIDDOC_DECLARE_ERROR(EStreamError, EQuiddocError);
QUIDDOC_DECLARE_ERROR(EFileOpenError, EStreamError);
QUIDDOC_DECLARE_ERROR(EFileCreateError, EStreamError);
QUIDDOC_DECLARE_ERROR(EReadError, EStreamError);
QUIDDOC_DECLARE_ERROR(EWriteError, EStreamError);
// Malformed serialized data (binary payloads, base64 and hex values).
QUIDDOC_DECLARE_ERROR(EFilerError, EStreamError);
// Writing to standard output or another console device failed.
QUIDDOC_DECLARE_ERROR(EInOutError, EQuiddocError);
// An internal consistency check failed ("Assertion failure (file, line n)").
QUIDDOC_DECLARE_ERROR(EAssertionFailed, EQuiddocError);

}  // namespace quiddoc

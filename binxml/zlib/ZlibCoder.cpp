/*
 * Deflates and inflates the binary XML payload with zlib, wrapped as the coder events that
 * TkxBinaryXml calls. The encoder reads the source in 64 KiB chunks and pumps each through deflate
 * until zlib stops filling the output buffer, then finishes once the source runs dry. The decoder
 * first checks the coder name and then inflates chunk by chunk. It holds a running count against
 * the recorded plain size and rejects truncated input, trailing bytes and any size mismatch. Scope
 * objects pair each zlib init with its end, so an exception thrown midway still frees zlib's
 * state.
 */
#include "binxml/zlib/ZlibCoder.h"

#include <zlib.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace quiddoc {

namespace {

constexpr size_t kChunkSize = 64 * 1024;
// The header records the plain size in 32 bits, so 4294967295 bytes is the most it can hold.
constexpr int64_t kLargestRecordedSize = std::numeric_limits<uint32_t>::max();

// zError turns the zlib return code into zlib's own message text.
[[noreturn]] void FailCoding(const char* what, int code) {
    throw EFilerError(FormatText("zlib: %s (%s)", what, zError(code)));
}

// Ends the zlib stream however the coding ends.
class TDeflateScope {
public:
    // z is zero-initialised by the caller, so zlib uses its default allocators. A failed init
    // throws from the constructor, so the destructor never ends a stream that was not started.
    TDeflateScope(z_stream& z, int level) : z_(z) {
        const int rc = deflateInit(&z_, level);
        if (rc != Z_OK) FailCoding("cannot start compressing", rc);
    }
    ~TDeflateScope() { deflateEnd(&z_); }
    TDeflateScope(const TDeflateScope&) = delete;
    TDeflateScope& operator=(const TDeflateScope&) = delete;

private:
    z_stream& z_;
};

class TInflateScope {
public:
    explicit TInflateScope(z_stream& z) : z_(z) {
        const int rc = inflateInit(&z_);
        if (rc != Z_OK) FailCoding("cannot start decompressing", rc);
    }
    ~TInflateScope() { inflateEnd(&z_); }
    TInflateScope(const TInflateScope&) = delete;
    TInflateScope& operator=(const TInflateScope&) = delete;

private:
    z_stream& z_;
};

void Deflate(TStream& source, TStream& target, int64_t plainSize, int level) {
    if (plainSize > kLargestRecordedSize)
        throw EFilerError("zlib: payload of 4 GiB or more cannot be recorded in the binary header");
    z_stream z{};
    TDeflateScope scope(z, level);
    std::vector<Bytef> in(kChunkSize), out(kChunkSize);
    int flush = Z_NO_FLUSH;
    do {
        const int64_t got = source.Read(in.data(), static_cast<int64_t>(in.size()));
        // A read of zero or fewer bytes marks the end of the source, and that pass runs with
        // Z_FINISH and no input to flush what deflate still holds.
        flush = got > 0 ? Z_NO_FLUSH : Z_FINISH;
        z.next_in = in.data();
        z.avail_in = static_cast<uInt>(got > 0 ? got : 0);
        // A full output buffer means deflate may have more pending, so the loop repeats until a
        // pass leaves room.
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            const int rc = deflate(&z, flush);
            if (rc == Z_STREAM_ERROR) FailCoding("compressing failed", rc);
            target.WriteBuffer(out.data(), static_cast<int64_t>(out.size() - z.avail_out));
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
}

void Inflate(TStream& source, TStream& target, int64_t plainSize) {
    z_stream z{};
    TInflateScope scope(z);
    std::vector<Bytef> in(kChunkSize), out(kChunkSize);
    int64_t produced = 0;
    int rc = Z_OK;
    // Each pass needs fresh input until zlib reports the stream end, so a source that runs dry
    // first is truncated.
    while (rc != Z_STREAM_END) {
        const int64_t got = source.Read(in.data(), static_cast<int64_t>(in.size()));
        if (got <= 0) throw EFilerError("zlib: compressed payload is truncated");
        z.next_in = in.data();
        z.avail_in = static_cast<uInt>(got);
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            rc = inflate(&z, Z_NO_FLUSH);
            // A dictionary request is reported with the data-error text, as no dictionary is ever
            // supplied.
            if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR)
                FailCoding("compressed payload is corrupt", rc == Z_NEED_DICT ? Z_DATA_ERROR : rc);
            const int64_t have = static_cast<int64_t>(out.size() - z.avail_out);
            // This is checked before writing, so the target never grows past plainSize. For
            // example, with plainSize 100, produced 90 and have 20, it throws with nothing
            // written.
            if (have > plainSize - produced)
                throw EFilerError("zlib: payload inflates past its recorded size");
            target.WriteBuffer(out.data(), have);
            produced += have;
        } while (z.avail_out == 0 && rc != Z_STREAM_END);
        if (rc == Z_STREAM_END) {
            uint8_t probe = 0;
            // Leftover input, or even one more byte from the source, counts as trailing data. The
            // probe read consumes that byte.
            if (z.avail_in > 0 || source.Read(&probe, 1) > 0)
                throw EFilerError("zlib: data after the end of the compressed payload");
        }
    }
    // This catches a stream that ended cleanly but short of the recorded size.
    if (produced != plainSize)
        throw EFilerError(FormatText("zlib: payload inflates to %lld bytes, the header records %lld",
                                     AsNumber(produced), AsNumber(plainSize)));
}

}  // namespace

TkxCoderEvent ZlibEncoder(int level) {
    // The level is checked when the encoder is made, before any stream is touched.
    if (level < -1 || level > 9) throw EQuiddocError(FormatText("zlib level %d is not -1 to 9", level));
    return [level](TStream& source, TStream& target, int64_t plainSize, std::string& coderName) {
        Deflate(source, target, plainSize, level);
        // The name is set only after deflating succeeds.
        coderName = ZlibCoderName;
    };
}

TkxCoderEvent ZlibDecoder() {
    return [](TStream& source, TStream& target, int64_t plainSize, std::string& coderName) {
        if (coderName != ZlibCoderName)
            throw EFilerError(FormatText("unknown binary coder \"%s\"", coderName.c_str()));
        Inflate(source, target, plainSize);
    };
}

void UseZlibCoder(TkxBinaryXml& codec, int level) {
    // This replaces whatever events the codec had before.
    codec.OnEncode = ZlibEncoder(level);
    codec.OnDecode = ZlibDecoder();
}

}  // namespace quiddoc

#include "platform/CodePage.h"

#include <iconv.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "platform/CodePageNames.h"

namespace quiddoc {

namespace {

std::atomic<int32_t> gDefaultAnsiCodePage{1252};

// Code points travel as host-order UTF-32.
constexpr const char* kCodePointName = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";
constexpr size_t kCodePointSize = sizeof(char32_t);

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
constexpr size_t kIconvFailed = static_cast<size_t>(-1);

// Stateful pages: decoding depends on shift sequences seen earlier.
bool IsStatefulCodePage(int32_t codePage) {
    switch (codePage) {
        case 50220: case 50221: case 50222: case 50225: case 50227: case 50229: case 52936: case 65000:
            return true;
        default:
            return false;
    }
}

class TConverter {
public:
    TConverter() = default;
    TConverter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~TConverter() { Close(); }
    TConverter(const TConverter&) = delete;
    TConverter& operator=(const TConverter&) = delete;

    bool IsOpen() const { return cd_ != kNoConverter; }
    iconv_t Get() const { return cd_; }
    void Reset() const { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

private:
    void Close() {
        if (IsOpen()) iconv_close(cd_);
        cd_ = kNoConverter;
    }
    iconv_t cd_ = kNoConverter;
};

struct TCachedPage {
    TCodePageTraits Traits;
    const char* IconvName = nullptr;
    std::unique_ptr<TConverter> Decoder;  // code page -> code points
    std::unique_ptr<TConverter> Encoder;  // code points -> code page
};

// Decodes one byte on its own. Returns the number of code points produced
// (into out[0..1]), or -1 when the byte starts a longer sequence, -2 when it
// is not valid.
int DecodeSingleByte(const TConverter& decoder, unsigned char byte, char32_t* out) {
    decoder.Reset();
    char in = static_cast<char>(byte);
    char* inPtr = &in;
    size_t inLeft = 1;
    char32_t buffer[4];
    char* outPtr = reinterpret_cast<char*>(buffer);
    size_t outLeft = sizeof(buffer);
    const size_t result = iconv(decoder.Get(), &inPtr, &inLeft, &outPtr, &outLeft);
    const int error = errno;
    if (result == kIconvFailed) return error == EINVAL ? -1 : -2;
    iconv(decoder.Get(), nullptr, nullptr, &outPtr, &outLeft);  // emit anything held back
    const size_t produced = (sizeof(buffer) - outLeft) / kCodePointSize;
    if (produced >= 1) out[0] = buffer[0];
    return static_cast<int>(produced);
}

// Probes the page byte by byte: a byte that starts a longer sequence, or
// that decodes to no or several characters, makes it a multi-byte page.
void ProbeTraits(TCachedPage& page) {
    TCodePageTraits& traits = page.Traits;
    bool multiByte = false;
    bool asciiTransparent = true;
    for (int b = 0; b < 256; ++b) {
        char32_t c = '?';
        const int produced = DecodeSingleByte(*page.Decoder, static_cast<unsigned char>(b), &c);
        if (produced == -1 || produced == 0 || produced > 1) multiByte = true;
        if (produced != 1) c = '?';
        if (b < 0x80 && (produced != 1 || c != static_cast<char32_t>(b))) asciiTransparent = false;
        traits.ByteTable[b] = c;
    }
    traits.Form = multiByte ? TCodePageForm::MultiByte : TCodePageForm::SingleByte;
    // Single-byte pages keep bytes below 0x80 as they are.
    traits.AsciiTransparent = multiByte ? asciiTransparent : true;
    traits.Stateful = multiByte && IsStatefulCodePage(traits.CodePage);
    if (!multiByte)
        for (int b = 0; b < 0x80; ++b) traits.ByteTable[b] = static_cast<char32_t>(b);
}

void OpenPage(TCachedPage& page, int32_t codePage) {
    TCodePageTraits& traits = page.Traits;
    traits.CodePage = codePage;
    for (const char* name : IconvNameCandidates(codePage)) {
        auto decoder = std::make_unique<TConverter>(kCodePointName, name);
        auto encoder = std::make_unique<TConverter>(name, kCodePointName);
        if (decoder->IsOpen() && encoder->IsOpen()) {
            page.IconvName = name;
            page.Decoder = std::move(decoder);
            page.Encoder = std::move(encoder);
            break;
        }
    }
    traits.Supported = page.IconvName != nullptr;
    if (traits.Supported) {
        ProbeTraits(page);
        return;
    }
    // Unknown page: ASCII stays, every other byte is '?'.
    for (int b = 0; b < 256; ++b) traits.ByteTable[b] = b < 0x80 ? static_cast<char32_t>(b) : U'?';
}

// Converters are not shared between threads.
TCachedPage& CachedPage(int32_t codePage) {
    thread_local std::unordered_map<int32_t, std::unique_ptr<TCachedPage>> cache;
    codePage = ResolveCodePage(codePage);
    auto& slot = cache[codePage];
    if (!slot) {
        slot = std::make_unique<TCachedPage>();
        OpenPage(*slot, codePage);
    }
    return *slot;
}

}  // namespace

int32_t DefaultAnsiCodePage() noexcept { return gDefaultAnsiCodePage.load(std::memory_order_relaxed); }

void SetDefaultAnsiCodePage(int32_t codePage) noexcept {
    gDefaultAnsiCodePage.store(codePage == 0 ? 1252 : codePage, std::memory_order_relaxed);
}

int32_t ResolveCodePage(int32_t codePage) noexcept { return codePage == 0 ? DefaultAnsiCodePage() : codePage; }

const char* CodePageIconvName(int32_t codePage) { return CachedPage(codePage).IconvName; }

const TCodePageTraits& CodePageTraits(int32_t codePage) { return CachedPage(codePage).Traits; }

// ---- Shift state ----

struct TCodePageShiftAccess {
    // The converter that decodes `codePage` for this shift state, opened on
    // first use (and reopened if the page changes).
    static iconv_t Converter(TCodePageShiftState& shift, int32_t codePage, const char* iconvName) {
        if (shift.handle_ && shift.codePage_ != codePage) shift.Reset();
        if (!shift.handle_) {
            iconv_t cd = iconv_open(kCodePointName, iconvName);
            if (cd == kNoConverter) return kNoConverter;
            shift.handle_ = cd;
            shift.codePage_ = codePage;
        }
        return static_cast<iconv_t>(shift.handle_);
    }
};

TCodePageShiftState::~TCodePageShiftState() { Reset(); }

TCodePageShiftState::TCodePageShiftState(TCodePageShiftState&& other) noexcept
    : handle_(other.handle_), codePage_(other.codePage_) {
    other.handle_ = nullptr;
}

TCodePageShiftState& TCodePageShiftState::operator=(TCodePageShiftState&& other) noexcept {
    if (this != &other) {
        Reset();
        handle_ = other.handle_;
        codePage_ = other.codePage_;
        other.handle_ = nullptr;
    }
    return *this;
}

void TCodePageShiftState::Reset() noexcept {
    if (handle_) iconv_close(static_cast<iconv_t>(handle_));
    handle_ = nullptr;
    codePage_ = 0;
}

// ---- Decoding ----

TCodePageDecodeStep DecodeCodePageRun(int32_t codePage, const char* bytes, size_t count, char32_t* out,
                                      size_t room, TCodePageShiftState& shift) {
    TCodePageDecodeStep step;
    TCachedPage& page = CachedPage(codePage);
    if (count == 0 || room < 4) return step;
    if (!page.Traits.Supported || page.Traits.Form == TCodePageForm::SingleByte) {
        // Byte by byte through the table.
        const size_t n = count < room ? count : room;
        for (size_t i = 0; i < n; ++i) out[i] = page.Traits.ByteTable[static_cast<unsigned char>(bytes[i])];
        step.Consumed = step.Produced = n;
        return step;
    }

    const bool stateful = page.Traits.Stateful;
    iconv_t cd = stateful ? TCodePageShiftAccess::Converter(shift, page.Traits.CodePage, page.IconvName)
                          : page.Decoder->Get();
    if (cd == kNoConverter) return step;
    if (!stateful) page.Decoder->Reset();

    char* inPtr = const_cast<char*>(bytes);  // iconv does not write through it
    size_t inLeft = count;
    char* outPtr = reinterpret_cast<char*>(out);
    // Two code points stay free for what a flush may emit.
    size_t outLeft = (room - 2) * kCodePointSize;
    while (inLeft > 0) {
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != kIconvFailed) break;
        if (errno == E2BIG || errno == EINVAL) break;  // output full, or a cut character
        // Not a valid sequence: '?' for its first byte.
        if (outLeft < kCodePointSize) break;
        const char32_t substitute = U'?';
        std::memcpy(outPtr, &substitute, kCodePointSize);
        outPtr += kCodePointSize;
        outLeft -= kCodePointSize;
        ++inPtr;
        --inLeft;
    }
    if (!stateful) {
        outLeft += 2 * kCodePointSize;
        iconv(cd, nullptr, nullptr, &outPtr, &outLeft);  // emit anything held back
    }
    step.Consumed = count - inLeft;
    step.Produced = static_cast<size_t>(outPtr - reinterpret_cast<char*>(out)) / kCodePointSize;
    return step;
}

// ---- Encoding ----

size_t EncodeCodePageChars(int32_t codePage, const char32_t* chars, size_t count, char* out, size_t room,
                           bool& defaultUsed) {
    TCachedPage& page = CachedPage(codePage);
    if (!page.Traits.Supported) {
        const size_t n = count < room ? count : room;
        for (size_t i = 0; i < n; ++i) {
            const bool ascii = chars[i] < 0x80;
            out[i] = ascii ? static_cast<char>(chars[i]) : '?';
            if (!ascii) defaultUsed = true;
        }
        return n;
    }

    const TConverter& encoder = *page.Encoder;
    encoder.Reset();
    char* outPtr = out;
    size_t outLeft = room;
    for (size_t i = 0; i < count;) {
        // Convert the run up to the next character that needs the default.
        size_t runEnd = i;
        while (runEnd < count && chars[runEnd] <= 0x10FFFF && (chars[runEnd] < 0xD800 || chars[runEnd] > 0xDFFF))
            ++runEnd;
        char* inPtr = reinterpret_cast<char*>(const_cast<char32_t*>(chars + i));
        size_t inLeft = (runEnd - i) * kCodePointSize;
        const bool converted = iconv(encoder.Get(), &inPtr, &inLeft, &outPtr, &outLeft) != kIconvFailed;
        const int error = errno;
        i = runEnd - inLeft / kCodePointSize;
        if (!converted && error != EILSEQ) break;  // out of room
        if (i == count) break;
        // chars[i] cannot be expressed: write the default character.
        char32_t substitute = U'?';
        char* subPtr = reinterpret_cast<char*>(&substitute);
        size_t subLeft = kCodePointSize;
        if (iconv(encoder.Get(), &subPtr, &subLeft, &outPtr, &outLeft) == kIconvFailed) break;
        defaultUsed = true;
        ++i;
    }
    iconv(encoder.Get(), nullptr, nullptr, &outPtr, &outLeft);  // back to the initial shift state
    return static_cast<size_t>(outPtr - out);
}

}  // namespace quiddoc

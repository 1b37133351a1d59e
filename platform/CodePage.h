// Code page service: conversion between numbered (Windows-numbered) code
// pages and Unicode code points, on top of the C library's iconv.
//
// Code page 0 stands for the default ANSI code page (1252 unless the program
// sets another). A number that iconv does not know decodes every byte at or
// above 0x80 to '?' and encodes every non-ASCII character as '?'.
// Converters are opened once per code page and thread and then reused.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quiddoc {

// The code page that 0 stands for.
int32_t DefaultAnsiCodePage() noexcept;
void SetDefaultAnsiCodePage(int32_t codePage) noexcept;
// codePage, or the default ANSI code page when codePage is 0.
int32_t ResolveCodePage(int32_t codePage) noexcept;

// The iconv converter name used for a code page, nullptr when none is known
// or iconv on this machine lacks it.
const char* CodePageIconvName(int32_t codePage);

enum class TCodePageForm : uint8_t {
    SingleByte,  // every byte is one character (also: pages iconv lacks)
    MultiByte,   // characters span several bytes (double-byte, GB18030,
                 // ISO-2022, UTF-7, UTF-16/32 as code pages, ...)
};

// What a code page is like, probed once through iconv.
struct TCodePageTraits {
    int32_t CodePage = 0;
    bool Supported = false;        // iconv converts this page
    TCodePageForm Form = TCodePageForm::SingleByte;
    bool AsciiTransparent = true;  // bytes 00-7F are those ASCII characters
    bool Stateful = false;         // decoding depends on shift sequences
    // Single-byte pages: the code point of each byte; bytes the page does
    // not assign map to '?'. Bytes below 0x80 map to themselves.
    char32_t ByteTable[256] = {};
};

// Traits of a code page (0 resolved); the reference stays valid for the
// lifetime of the calling thread.
const TCodePageTraits& CodePageTraits(int32_t codePage);

// Shift state of a stateful code page while one source is decoded chunk by
// chunk. Owned by the caller's decode state; opens its converter on first
// use. Move-only.
class TCodePageShiftState {
public:
    TCodePageShiftState() = default;
    ~TCodePageShiftState();
    TCodePageShiftState(TCodePageShiftState&& other) noexcept;
    TCodePageShiftState& operator=(TCodePageShiftState&& other) noexcept;
    TCodePageShiftState(const TCodePageShiftState&) = delete;
    TCodePageShiftState& operator=(const TCodePageShiftState&) = delete;

    // Back to the initial shift state (closes the converter).
    void Reset() noexcept;

private:
    friend struct TCodePageShiftAccess;
    void* handle_ = nullptr;  // iconv_t, owned
    int32_t codePage_ = 0;
};

// Result of one DecodeCodePageRun call.
struct TCodePageDecodeStep {
    size_t Consumed = 0;  // input bytes used
    size_t Produced = 0;  // code points written
};

// Decodes bytes of a multi-byte code page into code points. Stops when the
// input is used up, when `room` code points are written, or before a
// character that the end of the input cuts (its bytes stay unconsumed, so
// Produced is 0 and Consumed < count when nothing else could be done).
// A byte that starts no valid character gives '?' and is skipped.
// `shift` carries the shift state of stateful pages between calls; other
// pages ignore it. Needs room >= 4.
TCodePageDecodeStep DecodeCodePageRun(int32_t codePage, const char* bytes, size_t count, char32_t* out,
                                      size_t room, TCodePageShiftState& shift);

// Room that always suffices for EncodeCodePageChars: bytes per code point,
// plus once per call for shift sequences and headers of stateful pages.
inline constexpr size_t kCodePageBytesPerChar = 8;
inline constexpr size_t kCodePageEncodeSlack = 16;

// Encodes code points into the code page. A character the page lacks (or a
// surrogate or out-of-range value) is written as '?' and sets defaultUsed;
// defaultUsed is never cleared. Output of stateful pages ends in the initial
// shift state, so every call's output stands on its own. Never writes more
// than `room` bytes: characters that do not fit are left out. Returns the
// bytes written.
size_t EncodeCodePageChars(int32_t codePage, const char32_t* chars, size_t count, char* out, size_t room,
                           bool& defaultUsed);

}  // namespace quiddoc

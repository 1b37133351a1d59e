// Text encodings and the byte signatures that identify them.
#pragma once

#include <cstdint>

namespace quiddoc {

enum TkxTextEncoding : uint8_t {
    teAnsi = 0,
    teUtf8 = 1,
    teUtf16BE = 2,
    teUtf16LE = 3,
    teUcs4BE = 4,
    teUcs4LE = 5,
    teUcs4_2143 = 6,
    teUcs4_3412 = 7,
    teEbcdic = 8,
};

struct TkxEncodingSignature {
    uint8_t Bytes[4] = {0, 0, 0, 0};
    int32_t Length = 0;
    TkxTextEncoding Encoding = teAnsi;
    bool HasBom = false;
};

}  // namespace quiddoc

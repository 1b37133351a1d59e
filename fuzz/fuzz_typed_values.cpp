// Typed-value readers over arbitrary text: integers, floats, booleans,
// date-times, base64 and hex, both as free functions and through a node's
// value and attribute. The first byte picks the byte counts and digit
// settings; the rest is the text. Each accepted text must also survive a
// write-and-read-back.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "quiddoc/Quiddoc.h"

using namespace quiddoc;

namespace {

// Fill value for every decode buffer: a byte still equal to it after a decode was not written, so
// the checks can tell overruns and partial writes apart from real output.
constexpr uint8_t Canary = 0xA5;

// A text accepted as a 32-bit integer must come back unchanged from both its decimal and its hex
// text; the 64-bit reader is checked on its own, because a text can fit 64 bits and still fail the
// 32-bit read.
void CheckIntegers(std::string_view text) {
    int32_t v32 = 0;
    if (TryReadInt(text, v32)) {
        int32_t again = 0;
        FUZZ_CHECK(TryReadInt(IntText(v32), again) && again == v32, "32-bit integer text reads back");
        FUZZ_CHECK(TryReadInt(HexText(v32, 0), again) && again == v32, "hex text reads back");
    }
    int64_t v64 = 0;
    if (TryReadInt64(text, v64)) {
        int64_t again = 0;
        FUZZ_CHECK(TryReadInt64(Int64Text(v64), again) && again == v64, "64-bit integer text reads back");
    }
}

void CheckFloat(std::string_view text, int digits, bool exponentAllowed) {
    double value = 0;
    if (!TryReadFloat(text, value) || !std::isfinite(value)) return;
    const std::string written = FormatFloatText(digits, exponentAllowed, value);
    double again = 0;
    FUZZ_CHECK(TryReadFloat(written, again), "formatted float reads back");
    // The tolerance is six units of the last kept digit, relative to the value: with 4 digits and
    // a value of 123.456 it is 123.456 * 6 * 0.0001, about 0.074; the 1e-300 term keeps it above
    // zero when the value is 0.
    const double tolerance = std::fabs(value) * 6.0 * std::pow(10.0, -digits) + 1e-300;
    // An infinite read-back is accepted because a finite value near the largest double, rounded to
    // few digits, can be formatted above that largest double.
    FUZZ_CHECK(std::fabs(again - value) <= tolerance || std::isinf(again), "formatted float keeps its digits");
}

void CheckBool(std::string_view text) {
    bool value = false;
    if (TryReadBool(text, value)) {
        // Starting from the opposite value makes the check fail if the reader reports success
        // without storing a result.
        bool again = !value;
        FUZZ_CHECK(TryReadBool(BoolText(value), again) && again == value, "boolean text reads back");
    }
}

void CheckDateTime(std::string_view text, int fractionDigits) {
    for (bool withZone : {false, true}) {
        // The fallback marks a rejected text; a text that really parses to exactly this value is
        // skipped as well.
        const TkxDateTime fallback = -12345.0;
        const TkxDateTime value = ParseDateTimeTextOr(text, withZone, fallback);
        if (value == fallback) continue;
        TkxDateTimeFields fields;
        try {
            fields = DecodeDateTime(value);
        } catch (const EConvertError&) {
            continue;  // the zone shift moved the value outside years 1 to 9999
        }
        const std::string written = FormatDateTimeText(true, true, 3, false, value);
        const TkxDateTime again = ParseDateTimeText(written, false);
        // The difference is scaled by MSecsPerDay into milliseconds; with three fraction digits
        // written, the read-back must land within one millisecond of the value.
        FUZZ_CHECK(std::fabs(again - value) * MSecsPerDay < 1.0, "date-time text reads back");
        (void)FormatDateTimeText(true, true, fractionDigits, true, value);
        (void)fields;
    }
}

void CheckBase64(std::string_view text, size_t wanted) {
    const std::string payload = RemoveWhitespace(text);
    // Stays -1 when the size query throws, and that turns off the round trip below.
    int64_t size = -1;
    try {
        size = Base64DecodedSize(payload);
    } catch (const EFilerError&) {
    }
    // The eight extra canary bytes past the wanted count catch any write beyond it.
    std::vector<uint8_t> buffer(wanted + 8, Canary);
    try {
        Base64DecodeInto(payload, buffer.data(), static_cast<int64_t>(wanted));
    } catch (const EFilerError&) {
        // A failed decode must not have touched any byte, inside or beyond the wanted count.
        for (uint8_t b : buffer) FUZZ_CHECK(b == Canary, "failed base64 decoding leaves the buffer alone");
        return;
    }
    for (size_t i = wanted; i < buffer.size(); ++i) FUZZ_CHECK(buffer[i] == Canary, "base64 writes only count bytes");
    // The round trip runs only when the wanted count equals the full decoded size, so the buffer
    // holds the whole payload and re-encoding it must give the same bytes back.
    if (size >= 0 && static_cast<int64_t>(wanted) == size) {
        const std::string encoded = Base64Encode(buffer.data(), wanted);
        std::vector<uint8_t> again(wanted + 1, Canary);
        Base64DecodeInto(encoded, again.data(), static_cast<int64_t>(wanted));
        FUZZ_CHECK(std::memcmp(again.data(), buffer.data(), wanted) == 0, "base64 of decoded bytes decodes the same");
    }
}

void CheckHex(std::string_view text, size_t wanted) {
    std::vector<uint8_t> buffer(wanted + 8, Canary);
    try {
        HexDecodeInto(RemoveWhitespace(text), buffer.data(), static_cast<int64_t>(wanted));
    } catch (const EFilerError&) {
        // A failure passes the check only when the wanted byte count is odd.
        FUZZ_CHECK(wanted % 2 == 1, "hex decoding fails only for an odd count");
        return;
    }
    for (size_t i = wanted; i < buffer.size(); ++i) FUZZ_CHECK(buffer[i] == Canary, "hex writes only count bytes");
}

// The same text through a node: value, attribute and sub-node readers, and
// binary data written with line breaks that must read back whole.
void CheckNodeReaders(const std::string& text, size_t wanted, int digits) {
    TQuiddoc doc;
    doc.SetFloatDigits(digits);
    doc.SetWhitespaceMode(wmIndented);
    // The root of a fresh document is renamed and given one value child and one attribute that
    // hold the same text, so each reader below sees it in both places.
    TXmlNode* root = doc.RootElement();
    root->SetName("r");
    TXmlNode* child = root->AppendNewSubNode("v");
    child->SetValue(text);
    root->PutAttrText("a", text, "");

    (void)root->SubNodeBoolOr("v", false);
    (void)root->SubNodeIntOr("v", 0);
    (void)root->SubNodeInt64Or("v", 0);
    (void)root->SubNodeFloatOr("v", 0);
    (void)root->SubNodeDateTimeOr("v", 0);
    (void)root->SubNodeWideOr("v", u"");
    (void)root->SubNodeAnsiOr("v", "");
    (void)root->AttrBoolOr("a", false);
    (void)root->AttrIntOr("a", 0);
    (void)root->AttrInt64Or("a", 0);
    (void)root->AttrFloatOr("a", 0);
    (void)root->AttrDateTimeOr("a", 0);
    (void)root->AttrWideOr("a", u"");
    (void)root->AttrAnsiOr("a", "");
    // These readers take no fallback, so EConvertError from them is caught and the run goes on.
    try {
        (void)child->ValueFloat();
    } catch (const EConvertError&) {
    }
    try {
        (void)child->ValueDateTime();
    } catch (const EConvertError&) {
    }

    std::vector<uint8_t> buffer(wanted + 8, Canary);
    // The size query and the base64 read of arbitrary text may throw; hex is tried in its own
    // block, so a base64 failure does not skip it.
    try {
        (void)child->BinaryValueSize();
        child->ReadBinaryValue(buffer.data(), static_cast<int64_t>(wanted), bfBase64);
    } catch (const EFilerError&) {
    }
    try {
        child->ReadBinaryValue(buffer.data(), static_cast<int64_t>(wanted), bfHex);
    } catch (const EFilerError&) {
    }

    // The raw text as binary data, written in the indented layout.
    child->WriteBinaryValue(text.data(), static_cast<int64_t>(text.size()));
    // After the write, the stored value must report exactly the raw text's length and decode back
    // to its bytes, whatever layout the indented mode gives it.
    FUZZ_CHECK(child->BinaryValueSize() == static_cast<int64_t>(text.size()), "binary value keeps its size");
    // One byte longer than the text, so the vector is not empty even when the text is.
    std::vector<char> back(text.size() + 1, 0);
    child->ReadBinaryValue(back.data(), static_cast<int64_t>(text.size()), bfBase64);
    FUZZ_CHECK(std::memcmp(back.data(), text.data(), text.size()) == 0, "binary value reads back");

    double number = 0;
    // Only text that reads as a float is written back as a number, then read again through the
    // fallback reader.
    if (TryReadFloat(text, number)) {
        child->PutValueFloat(number);
        (void)child->ValueFloatOr(0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t settings = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    // With settings 0xFF, wanted is 63, digits is 1 + 15 % 9 = 7 and the exponent is allowed;
    // wanted and digits share bits 4-5.
    const size_t wanted = settings & 0x3F;         // bytes asked of the binary readers
    const int digits = 1 + (settings >> 4) % 9;    // significant digits, 1 to 9
    const bool exponentAllowed = (settings & 0x40) != 0;

    CheckIntegers(text);
    CheckFloat(text, digits, exponentAllowed);
    CheckBool(text);
    // Bits 0-1 give 0 to 3 fraction digits for the extra date-time format.
    CheckDateTime(text, settings & 3);
    CheckBase64(text, wanted);
    CheckHex(text, wanted);
    CheckNodeReaders(text, wanted, digits);
    return 0;
}

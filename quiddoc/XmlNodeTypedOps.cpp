// Typed value operations of TXmlNode.
#include <cmath>

#include "quiddoc/Attribute.h"
#include "quiddoc/Document.h"
#include "quiddoc/XmlNode.h"
#include "quiddoc/text/Encodings.h"
#include "quiddoc/text/TextHelpers.h"
#include "quiddoc/values/TypedText.h"

namespace quiddoc {

namespace {

// The number of characters per line that WriteBinaryValue passes to BreakLines when it wraps its
// Base64 text.
constexpr int BinaryLineLength = 76;
// The code page that every Ansi reader and writer below passes to its conversion. Readers and
// writers use the same value, so text written by PutAttrAnsi or PutSubNodeAnsi reads back through
// the same page.
constexpr int32_t SystemCodePage = 0;

// Dereferences OwnerDocument without a check. Every helper below that reads a document setting
// therefore needs the node to still have its document.
const TQuiddoc& Document(const TXmlNode& node) { return *node.OwnerDocument(); }

// Whether a writer with a default stores its value.
bool ShouldWrite(const TXmlNode& node, bool differsFromDefault) {
    // With the document's KeepDefaultValues off, PutAttrInt("w", 5, 5) writes nothing. An
    // attribute "w" that already exists keeps its old text; it is neither updated nor removed.
    return differsFromDefault || node.DocKeepDefaultValues();
}

// Floating-point comparison in which a not-a-number equals anything.
bool FloatsDiffer(double a, double b) { return !std::isnan(a) && !std::isnan(b) && a != b; }

// Updates the attribute that AttrNamed finds, or else adds a new one through AddNewAttr and so
// AddAttr. On a node class that keeps the base AddAttr, adding fails with "cannot add attribute".
void WriteAttrText(TXmlNode& node, std::string_view name, const std::string& text) {
    if (TkxAttribute* attribute = node.AttrNamed(name))
        attribute->SetValue(text);
    else
        node.AddNewAttr(name, text);
}

// Written floats follow the document's digit count and exponent setting, so the same value may
// give different text in two documents.
std::string DocFloatText(const TXmlNode& node, double value) {
    const TQuiddoc& doc = Document(node);
    return FormatFloatText(doc.FloatDigits(), doc.FloatExponentAllowed(), value);
}

// withDate and withTime choose the parts written. The second-fraction digits and the local-offset
// choice come from the document.
std::string DocDateTimeText(const TXmlNode& node, bool withDate, bool withTime, TkxDateTime value) {
    const TQuiddoc& doc = Document(node);
    return FormatDateTimeText(withDate, withTime, doc.SecondFractionDigits(), doc.UseLocalTimeOffset(), value);
}

// Whenever read reports false, the result is defaultValue, whatever read left in value. For
// example, TryReadInt on "abc" gives defaultValue.
template <typename T>
T ReadOr(bool (*read)(std::string_view, T&), std::string_view text, T defaultValue) {
    T value{};
    return read(text, value) ? value : defaultValue;
}

// An empty text reads as the default.
template <typename Text, typename TextView>
Text NonEmptyOr(Text text, TextView defaultValue) {
    // A present but empty text counts as missing. AttrTextOr("x", "d") on x="" answers "d", so
    // callers cannot tell an empty attribute from an absent one.
    return text.empty() ? Text(defaultValue) : text;
}

// The value of the sub-node named name read by readOr, or the default when
// there is no such sub-node.
template <typename T>
T SubNodeValueOr(const TXmlNode& node, std::string_view name, T (TXmlNode::*readOr)(T) const, T defaultValue) {
    // The member pointer lets the found sub-node parse its own value. A sub-node whose text does
    // not parse also ends in defaultValue, through its own Or reader.
    const TXmlNode* subNode = node.SubNodeNamed(name);
    return subNode ? (subNode->*readOr)(defaultValue) : defaultValue;
}

}  // namespace

// ---------------------------------------------------------------- value

bool TXmlNode::ValueBoolOr(bool defaultValue) const { return ReadOr(TryReadBool, GetValue(), defaultValue); }

// Passes the value through CommaToDecimalPoint before TryReadFloat. ValueFloat and AttrFloatOr
// skip that step, so the three readers may disagree on the same text.
double TXmlNode::ValueFloatOr(double defaultValue) const {
    return ReadOr(TryReadFloat, CommaToDecimalPoint(GetValue()), defaultValue);
}

// Parses with false as the local-offset flag. AttrDateTimeOr passes the document's
// UseLocalTimeOffset instead.
TkxDateTime TXmlNode::ValueDateTimeOr(TkxDateTime defaultValue) const {
    return ParseDateTimeTextOr(GetValue(), false, defaultValue);
}

int32_t TXmlNode::ValueIntOr(int32_t defaultValue) const { return ReadOr(TryReadInt, GetValue(), defaultValue); }

int64_t TXmlNode::ValueInt64Or(int64_t defaultValue) const {
    return ReadOr(TryReadInt64, GetValue(), defaultValue);
}

// Unlike the Or readers, these have no fallback. What a malformed text gives is left to ReadBool
// and its siblings.
bool TXmlNode::ValueBool() const { return ReadBool(GetValue()); }

double TXmlNode::ValueFloat() const { return ReadFloat(GetValue()); }

TkxDateTime TXmlNode::ValueDateTime() const { return ParseDateTimeText(GetValue(), false); }

int32_t TXmlNode::ValueInt() const { return ReadInt(GetValue()); }

int64_t TXmlNode::ValueInt64() const { return ReadInt64(GetValue()); }

void TXmlNode::PutValueBool(bool value) { SetValue(BoolText(value)); }

void TXmlNode::PutValueFloat(double value) { SetValue(DocFloatText(*this, value)); }

// Ignores the document settings: date only, zero fraction digits and no local offset. PutValueTime
// and PutValueDateTime do use the document.
void TXmlNode::PutValueDate(TkxDateTime value) { SetValue(FormatDateTimeText(true, false, 0, false, value)); }

void TXmlNode::PutValueTime(TkxDateTime value) { SetValue(DocDateTimeText(*this, false, true, value)); }

void TXmlNode::PutValueDateTime(TkxDateTime value) { SetValue(DocDateTimeText(*this, true, true, value)); }

void TXmlNode::PutValueInt(int32_t value) { SetValue(IntText(value)); }

void TXmlNode::PutValueInt64(int64_t value) { SetValue(Int64Text(value)); }

// ---------------------------------------------------------------- attribute readers

bool TXmlNode::AttrBoolOr(std::string_view name, bool defaultValue) const {
    // Parses whatever AttrValueNamed answers; any text that TryReadBool rejects yields
    // defaultValue.
    return ReadOr(TryReadBool, AttrValueNamed(name), defaultValue);
}

int32_t TXmlNode::AttrIntOr(std::string_view name, int32_t defaultValue) const {
    return ReadOr(TryReadInt, AttrValueNamed(name), defaultValue);
}

int64_t TXmlNode::AttrInt64Or(std::string_view name, int64_t defaultValue) const {
    return ReadOr(TryReadInt64, AttrValueNamed(name), defaultValue);
}

double TXmlNode::AttrFloatOr(std::string_view name, double defaultValue) const {
    // No comma conversion here, unlike ValueFloatOr.
    return ReadOr(TryReadFloat, AttrValueNamed(name), defaultValue);
}

std::string TXmlNode::AttrTextOr(std::string_view name, std::string_view defaultValue) const {
    return NonEmptyOr(AttrValueNamed(name), defaultValue);
}

std::u16string TXmlNode::AttrWideOr(std::string_view name, std::u16string_view defaultValue) const {
    // The empty check runs after the conversion to UTF-16. defaultValue is returned as given,
    // without a round trip.
    return NonEmptyOr(Utf8TextToWide(AttrValueNamed(name)), defaultValue);
}

std::string TXmlNode::AttrAnsiOr(std::string_view name, std::string_view defaultValue) const {
    // Converts from UTF-8 to SystemCodePage before the empty check.
    return NonEmptyOr(Utf8TextToCodepage(AttrValueNamed(name), SystemCodePage), defaultValue);
}

TkxDateTime TXmlNode::AttrDateTimeOr(std::string_view name, TkxDateTime defaultValue) const {
    // Attribute date-times honour the document's local-offset setting, while node values
    // (ValueDateTimeOr) read with false.
    return ParseDateTimeTextOr(AttrValueNamed(name), Document(*this).UseLocalTimeOffset(), defaultValue);
}

// ---------------------------------------------------------------- sub-node readers

bool TXmlNode::SubNodeBoolOr(std::string_view name, bool defaultValue) const {
    // SubNodeNamed picks the sub-node, and that node's ValueBoolOr does the parsing.
    return SubNodeValueOr(*this, name, &TXmlNode::ValueBoolOr, defaultValue);
}

TkxDateTime TXmlNode::SubNodeDateTimeOr(std::string_view name, TkxDateTime defaultValue) const {
    return SubNodeValueOr(*this, name, &TXmlNode::ValueDateTimeOr, defaultValue);
}

double TXmlNode::SubNodeFloatOr(std::string_view name, double defaultValue) const {
    return SubNodeValueOr(*this, name, &TXmlNode::ValueFloatOr, defaultValue);
}

int32_t TXmlNode::SubNodeIntOr(std::string_view name, int32_t defaultValue) const {
    return SubNodeValueOr(*this, name, &TXmlNode::ValueIntOr, defaultValue);
}

int64_t TXmlNode::SubNodeInt64Or(std::string_view name, int64_t defaultValue) const {
    return SubNodeValueOr(*this, name, &TXmlNode::ValueInt64Or, defaultValue);
}

std::string TXmlNode::SubNodeTextOr(std::string_view name, std::string_view defaultValue) const {
    // Unlike AttrTextOr, a present sub-node with an empty value answers the empty text, not
    // defaultValue.
    const TXmlNode* node = SubNodeNamed(name);
    return node ? node->GetValue() : std::string(defaultValue);
}

std::u16string TXmlNode::SubNodeWideOr(std::string_view name, std::u16string_view defaultValue) const {
    // defaultValue is taken to UTF-8 and back. A missing sub-node therefore answers the default
    // after both conversions.
    return Utf8TextToWide(SubNodeTextOr(name, WideTextToUtf8(defaultValue)));
}

std::string TXmlNode::SubNodeAnsiOr(std::string_view name, std::string_view defaultValue) const {
    // Same round trip as SubNodeWideOr, through SystemCodePage in both directions.
    return Utf8TextToCodepage(SubNodeTextOr(name, CodepageTextToUtf8(defaultValue, SystemCodePage)),
                              SystemCodePage);
}

// ---------------------------------------------------------------- attribute writers

void TXmlNode::PutAttrInt(std::string_view name, int32_t value, int32_t defaultValue) {
    if (ShouldWrite(*this, value != defaultValue)) WriteAttrText(*this, name, IntText(value));
}

void TXmlNode::PutAttrInt64(std::string_view name, int64_t value, int64_t defaultValue) {
    if (ShouldWrite(*this, value != defaultValue)) WriteAttrText(*this, name, Int64Text(value));
}

void TXmlNode::PutAttrFloat(std::string_view name, double value, double defaultValue) {
    // FloatsDiffer treats NaN as equal to anything. PutAttrFloat("x", 2.0, NaN) therefore writes
    // nothing unless KeepDefaultValues is on.
    if (ShouldWrite(*this, FloatsDiffer(value, defaultValue))) WriteAttrText(*this, name, DocFloatText(*this, value));
}

void TXmlNode::PutAttrText(std::string_view name, std::string_view value, std::string_view defaultValue) {
    // The texts are compared byte for byte before anything is written.
    if (ShouldWrite(*this, value != defaultValue)) WriteAttrText(*this, name, std::string(value));
}

void TXmlNode::PutAttrWide(std::string_view name, std::u16string_view value, std::u16string_view defaultValue) {
    // The comparison is made on the UTF-16 values; only the value that is written is converted.
    if (ShouldWrite(*this, value != defaultValue)) WriteAttrText(*this, name, WideTextToUtf8(value));
}

void TXmlNode::PutAttrAnsi(std::string_view name, std::string_view value, std::string_view defaultValue) {
    if (ShouldWrite(*this, value != defaultValue))
        WriteAttrText(*this, name, CodepageTextToUtf8(value, SystemCodePage));
}

void TXmlNode::PutAttrDateTime(std::string_view name, TkxDateTime value, TkxDateTime defaultValue) {
    // TkxDateTime values go through the same double comparison, so a NaN on either side also
    // counts as equal here.
    if (ShouldWrite(*this, FloatsDiffer(value, defaultValue)))
        WriteAttrText(*this, name, DocDateTimeText(*this, true, true, value));
}

void TXmlNode::PutAttrBool(std::string_view name, bool value, bool defaultValue) {
    if (ShouldWrite(*this, value != defaultValue)) WriteAttrText(*this, name, BoolText(value));
}

// ---------------------------------------------------------------- sub-node writers

void TXmlNode::PutSubNodeBool(std::string_view name, bool value, bool defaultValue) {
    // SetSubNodeValue finds or adds the sub-node by name and then sets its value. On a node kind
    // that cannot take sub-nodes, it fails as AddSubNode does.
    if (ShouldWrite(*this, value != defaultValue)) SetSubNodeValue(name, BoolText(value));
}

void TXmlNode::PutSubNodeDateTime(std::string_view name, TkxDateTime value, TkxDateTime defaultValue) {
    if (ShouldWrite(*this, FloatsDiffer(value, defaultValue)))
        SetSubNodeValue(name, DocDateTimeText(*this, true, true, value));
}

void TXmlNode::PutSubNodeFloat(std::string_view name, double value, double defaultValue) {
    if (ShouldWrite(*this, FloatsDiffer(value, defaultValue))) SetSubNodeValue(name, DocFloatText(*this, value));
}

void TXmlNode::PutSubNodeHex(std::string_view name, int32_t value, int digits, int32_t defaultValue) {
    // digits is passed on to HexText together with the value.
    if (ShouldWrite(*this, value != defaultValue)) SetSubNodeValue(name, HexText(value, digits));
}

void TXmlNode::PutSubNodeInt(std::string_view name, int32_t value, int32_t defaultValue) {
    if (ShouldWrite(*this, value != defaultValue)) SetSubNodeValue(name, IntText(value));
}

void TXmlNode::PutSubNodeInt64(std::string_view name, int64_t value, int64_t defaultValue) {
    if (ShouldWrite(*this, value != defaultValue)) SetSubNodeValue(name, Int64Text(value));
}

void TXmlNode::PutSubNodeText(std::string_view name, std::string_view value, std::string_view defaultValue) {
    if (ShouldWrite(*this, value != defaultValue)) SetSubNodeValue(name, value);
}

void TXmlNode::PutSubNodeWide(std::string_view name, std::u16string_view value, std::u16string_view defaultValue) {
    // Both texts are converted to UTF-8 and compared there, unlike PutAttrWide, which compares the
    // UTF-16 values.
    PutSubNodeText(name, WideTextToUtf8(value), WideTextToUtf8(defaultValue));
}

void TXmlNode::PutSubNodeAnsi(std::string_view name, std::string_view value, std::string_view defaultValue) {
    PutSubNodeText(name, CodepageTextToUtf8(value, SystemCodePage), CodepageTextToUtf8(defaultValue, SystemCodePage));
}

// ---------------------------------------------------------------- binary data

int64_t TXmlNode::BinaryValueSize() const { return Base64DecodedSize(RemoveWhitespace(GetValue())); }

void TXmlNode::ReadBinaryValue(void* buffer, int64_t count, TkxBinaryForm form) const {
    // Removes the line breaks and indentation that WriteBinaryValue inserted before the payload is
    // decoded.
    std::string payload = RemoveWhitespace(GetValue());
    // Only bfBase64 and bfHex are handled; any other form leaves buffer untouched.
    switch (form) {
        case bfBase64:
            Base64DecodeInto(payload, buffer, count);
            break;
        case bfHex:
            HexDecodeInto(payload, buffer, count);
            break;
    }
}

void TXmlNode::WriteBinaryValue(const void* buffer, int64_t count) {
    // A count of zero or less gives an empty text, so the node's value is cleared.
    std::string text = count > 0 ? Base64Encode(buffer, static_cast<size_t>(count)) : std::string();
    // Values hold LF as their only line end; reading them gives the
    // document's line break style.
    std::string separator = ReadableLineBreak().empty() ? std::string() : std::string("\n");
    // In indented mode, a node two levels deep with IndentText "  " gets the separator "\n    ".
    // Otherwise the separator is IndentPrefix alone.
    separator += IndentPrefix();
    // Wraps every BinaryLineLength characters and puts the separator between lines.
    SetValue(BreakLines(text, separator, BinaryLineLength));
}

}  // namespace quiddoc

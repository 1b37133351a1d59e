/*
 * Tests the typed readers and writers of TXmlNode for booleans, integers, hex, floats, date-times,
 * texts and binary data, on the node value, on attributes and on sub-nodes. Each test uses a fresh
 * document whose root element is the node under test, with the process time zone one hour east of
 * UTC. Writers take their format from options set on the document, such as float digits, exponent
 * use, second fraction digits, local offset, keep-default-values, whitespace mode and line break
 * style, so a test sets an option on doc_ and then writes through a node. Strict readers throw
 * EConvertError or EFilerError, while the ...Or readers return the given default for missing or
 * unreadable text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "quiddoc/Document.h"
#include "quiddoc/Element.h"
#include "quiddoc/TextNodes.h"
#include "quiddoc/values/TypedText.h"
#include "tests/support/TypedValueSupport.h"

using namespace quiddoc;
using quiddoc::testing::ExpectFailure;
using quiddoc::testing::OneHourEast;
using quiddoc::testing::TTimeZoneScope;

namespace {

// A document whose root element "r" serves as the node under test, run in a
// time zone one hour east of UTC.
class TypedNodes : public ::testing::Test {
protected:
    // Runs before each test, so Root() and Child() are only usable once it has stored the root
    // element.
    void SetUp() override {
        root_ = doc_.RootElement();
        root_->SetName("r");
    }

    TXmlNode& Root() { return *root_; }
    // Each call appends a new sub-node, even if one with the same name already exists.
    TXmlNode& Child(const char* name) { return *Root().AppendNewSubNode(name); }

    // Declared before doc_, so the zone is set before the document is built and is restored only
    // after the document is destroyed.
    TTimeZoneScope zone_{OneHourEast};
    TQuiddoc doc_;
    TXmlNode* root_ = nullptr;
};

TkxDateTime Moment(int y, int mo, int d, int h, int mi, int s, int ms) {
    // EncodeDate counts days from 1899-12-30 and EncodeTime gives the fraction of a day, so the
    // sum is one date-time value.
    return CombineDateAndTime(EncodeDate(y, mo, d), EncodeTime(h, mi, s, ms));
}

}  // namespace

// ---------------------------------------------------------------- value

TEST_F(TypedNodes, BooleanValues) {
    Root().PutValueBool(true);
    EXPECT_EQ(Root().GetValue(), "true");
    Root().PutValueBool(false);
    EXPECT_EQ(Root().GetValue(), "false");
    // Any nonzero number counts as true, so "-2" reads true just like "1"; the words are read in
    // any case.
    for (const char* text : {"TRUE", "True", "1", "-2"}) {
        Root().SetValue(text);
        EXPECT_TRUE(Root().ValueBool()) << text;
    }
    for (const char* text : {"0", "false"}) {
        Root().SetValue(text);
        EXPECT_FALSE(Root().ValueBool()) << text;
    }
    Root().SetValue("yes");
    // Once strict reading of "yes" fails, the ...Or form returns whatever default it is given.
    ExpectFailure<EConvertError>([&] { Root().ValueBool(); }, "'yes' is not a valid boolean value");
    EXPECT_TRUE(Root().ValueBoolOr(true));
    EXPECT_FALSE(Root().ValueBoolOr(false));
}

TEST_F(TypedNodes, IntegerValues) {
    struct Row {
        const char* text;
        int32_t asInt;  // with default -5
        int64_t asInt64;
    };
    // "$", "0x" and "x" all mean hex, and a leading space is allowed but a trailing one is not.
    // "$FFFFFFFF" wraps to -1 in 32 bits but reads as 4294967295 in 64 bits. "4294967296" does not
    // fit 32 bits, so only the 64-bit reader takes it.
    const Row rows[] = {
        {" 42", 42, 42}, {"42 ", -5, -5},  {"$1F", 31, 31},  {"0x1F", 31, 31},
        {"x1F", 31, 31}, {"$FFFFFFFF", -1, 4294967295LL}, {"4294967296", -5, 4294967296LL},
        {"", -5, -5},
    };
    for (const Row& r : rows) {
        Root().SetValue(r.text);
        EXPECT_EQ(Root().ValueIntOr(-5), r.asInt) << r.text;
        EXPECT_EQ(Root().ValueInt64Or(-5), r.asInt64) << r.text;
    }
    Root().SetValue("$FFFFFFFF");
    EXPECT_EQ(Root().ValueInt(), -1);
    Root().SetValue("4294967296");
    EXPECT_EQ(Root().ValueInt64(), 4294967296LL);
    // The 64-bit read above succeeds on this text, but the 32-bit strict read throws because the
    // value is out of range.
    ExpectFailure<EConvertError>([&] { Root().ValueInt(); }, "'4294967296' is not a valid integer value");
    Root().SetValue("1.0");
    ExpectFailure<EConvertError>([&] { Root().ValueInt64(); }, "'1.0' is not a valid integer value");

    Root().PutValueInt(INT32_MIN);
    EXPECT_EQ(Root().GetValue(), "-2147483648");
    Root().PutValueInt64(INT64_MAX);
    EXPECT_EQ(Root().GetValue(), "9223372036854775807");
}

TEST_F(TypedNodes, HexSubNodesReadBackAsIntegers) {
    struct Row {
        int32_t value;
        int digits;
        const char* text;
    };
    // A digit count of 0 gives the shortest form, and 40 is treated the same way, giving "$7".
    // "$00FF" shows zero padding up to the requested width. -1 is written as its 32-bit pattern
    // and reads back as -1.
    const Row rows[] = {{31, 2, "$1F"}, {255, 4, "$00FF"}, {-1, 0, "$FFFFFFFF"}, {7, 40, "$7"}};
    for (const Row& r : rows) {
        Root().PutSubNodeHex("h", r.value, r.digits, 0);
        EXPECT_EQ(Root().SubNodeTextOr("h", ""), r.text);
        EXPECT_EQ(Root().SubNodeIntOr("h", 0), r.value);
    }
    // Every row writes the same name, so the one sub-node is rewritten and no new one is added.
    EXPECT_EQ(Root().SubNodeCount(), 1);
}

TEST_F(TypedNodes, FloatValuesAndTheDecimalComma) {
    // The value's ...Or reader and the sub-node ...Or reader accept a decimal comma, but the
    // strict value reader and the attribute reader do not. The attribute reader returns its
    // default of 9 for "1,5".
    Root().SetValue("1,5");
    EXPECT_EQ(Root().ValueFloatOr(9), 1.5);
    ExpectFailure<EConvertError>([&] { Root().ValueFloat(); }, "'1,5' is not a valid floating point value");
    Child("f").SetValue("2,25");
    EXPECT_EQ(Root().SubNodeFloatOr("f", 9), 2.25);
    EXPECT_EQ(Root().SubNodeFloatOr("missing", 9), 9);
    Root().AddNewAttr("a", "1,5");
    EXPECT_EQ(Root().AttrFloatOr("a", 9), 9);
    Root().AddNewAttr("b", " 1.5e1 ");
    EXPECT_EQ(Root().AttrFloatOr("b", 9), 15);
}

TEST_F(TypedNodes, FloatsAreWrittenWithTheDocumentOptions) {
    struct Row {
        int digits;
        bool exponent;
        double value;
        const char* text;
    };
    // With 6 digits and exponent allowed, 1e9 becomes "1.00000E9": one digit before the point,
    // five after, padded with zeros. Without the exponent it is written in full. A leading zero is
    // dropped, so 0.5 is ".5".
    const Row rows[] = {
        {6, true, 0.5, ".5"},          {6, true, 1e9, "1.00000E9"},     {6, true, 0, "0"},
        {6, false, 1e9, "1000000000"}, {3, true, 3.14159, "3.14"},      {6, true, -0.00123, "-1.23E-3"},
        {6, true, INFINITY, "INF"},    {6, true, NAN, "NAN"},
    };
    for (const Row& r : rows) {
        doc_.SetFloatDigits(r.digits);
        doc_.SetFloatExponentAllowed(r.exponent);
        Root().PutValueFloat(r.value);
        EXPECT_EQ(Root().GetValue(), r.text);
        // EXPECT_NEAR cannot compare infinity or NaN, so only finite rows are read back. The
        // tolerance is relative, so the 0 row must read back exactly.
        if (std::isfinite(r.value)) {
            EXPECT_NEAR(Root().ValueFloat(), r.value, std::fabs(r.value) * 1e-3) << r.text;
        }
    }
    Root().SetValue("kept");
    // Digits of 0 and 10 are both outside the accepted range. The throw happens before anything is
    // stored, so the value stays "kept" and attribute "x" is never created.
    for (int digits : {0, 10}) {
        doc_.SetFloatDigits(digits);
        ExpectFailure<EQuiddocError>([&] { Root().PutValueFloat(1.5); }, "significant digits out of range");
        ExpectFailure<EQuiddocError>([&] { Root().PutAttrFloat("x", 1.5, 0); }, "significant digits out of range");
        EXPECT_EQ(Root().GetValue(), "kept");
        EXPECT_FALSE(Root().HasAttr("x"));
    }
}

// ---------------------------------------------------------------- date-times

TEST_F(TypedNodes, DateTimesAreWrittenWithTheDocumentOptions) {
    const TkxDateTime v = Moment(2024, 3, 5, 14, 7, 9, 456);
    // A fresh document writes no second fraction and no offset. The clock fields are written as
    // they are and marked "Z", without any shift from the one-hour-east zone.
    Root().PutValueDate(v);
    EXPECT_EQ(Root().GetValue(), "2024-03-05");
    Root().PutValueTime(v);
    EXPECT_EQ(Root().GetValue(), "14:07:09Z");
    Root().PutValueDateTime(v);
    EXPECT_EQ(Root().GetValue(), "2024-03-05T14:07:09Z");
    // Two fraction digits give ".45" from 456 ms, so the fraction is cut off, not rounded.
    doc_.SetSecondFractionDigits(2);
    Root().PutValueDateTime(v);
    EXPECT_EQ(Root().GetValue(), "2024-03-05T14:07:09.45Z");
    doc_.SetSecondFractionDigits(3);
    doc_.SetUseLocalTimeOffset(true);
    Root().PutValueDateTime(v);
    EXPECT_EQ(Root().GetValue(), "2024-03-05T14:07:09.456+01:00");
    Root().PutValueTime(v);
    EXPECT_EQ(Root().GetValue(), "14:07:09.456+01:00");
    // A date-only write ignores both the fraction setting and the offset setting.
    Root().PutValueDate(v);
    EXPECT_EQ(Root().GetValue(), "2024-03-05");
}

TEST_F(TypedNodes, DateTimeValuesIgnoreTheZone) {
    Root().SetValue("2024-03-05");
    // The node value reader ignores any "Z" or offset and returns the clock fields as written: the
    // -05:00 text gives back 14:07:09.456 unchanged.
    EXPECT_EQ(Root().ValueDateTime(), EncodeDate(2024, 3, 5));
    Root().SetValue("2024-03-05T14:07:09.456-05:00");
    EXPECT_DOUBLE_EQ(Root().ValueDateTime(), Moment(2024, 3, 5, 14, 7, 9, 456));
    Child("d").SetValue("2024-03-05T14:07:09.456Z");
    EXPECT_DOUBLE_EQ(Root().SubNodeDateTimeOr("d", 0), Moment(2024, 3, 5, 14, 7, 9, 456));
    EXPECT_EQ(Root().SubNodeDateTimeOr("none", 3.5), 3.5);

    Root().SetValue("2024-3-5");
    // Fields are read from fixed positions, so with a single-digit month the month field is "3-",
    // and that text appears in the error.
    ExpectFailure<EConvertError>([&] { Root().ValueDateTime(); }, "'3-' is not a valid integer value");
    EXPECT_EQ(Root().ValueDateTimeOr(3.5), 3.5);
    Root().SetValue("");
    EXPECT_EQ(Root().ValueDateTimeOr(3.5), 3.5);
    Root().SetValue("2024-02-30");
    // The text parses, but the 30th of February is refused when the date is encoded.
    ExpectFailure<EConvertError>([&] { Root().ValueDateTime(); }, "Invalid argument to date encode");
}

TEST_F(TypedNodes, AttributeDateTimesReadBackThroughTheZone) {
    const TkxDateTime v = Moment(2024, 3, 5, 14, 7, 9, 456);
    struct Row {
        bool localOffset;
        int fractionDigits;
        const char* text;
        std::optional<TkxDateTime> readBack;  // nothing: the default comes back
    };
    // With local offset and 0 fraction digits the attribute text has no fraction but does have an
    // offset. Read with zone handling, that form is refused, so the -7 default comes back. Without
    // the offset option the text ends in "Z" and reads back unchanged, with 0 ms when no fraction
    // is written.
    const Row rows[] = {
        {true, 3, "2024-03-05T14:07:09.456+01:00", v},
        {true, 0, "2024-03-05T14:07:09+01:00", std::nullopt},
        {false, 3, "2024-03-05T14:07:09.456Z", v},
        {false, 0, "2024-03-05T14:07:09Z", Moment(2024, 3, 5, 14, 7, 9, 0)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        doc_.SetUseLocalTimeOffset(r.localOffset);
        doc_.SetSecondFractionDigits(r.fractionDigits);
        Root().PutAttrDateTime("t", v, 0);
        EXPECT_EQ(Root().AttrValueNamed("t"), r.text);
        TkxDateTime back = Root().AttrDateTimeOr("t", -7);
        if (r.readBack) {
            // The tolerance is half a millisecond expressed in days, the unit of TkxDateTime.
            EXPECT_NEAR(back, *r.readBack, 0.5 / MSecsPerDay);
        } else {
            EXPECT_EQ(back, -7);
        }
    }
    // With zone handling a "Z" text is UTC: 14:07 UTC is 15:07 here.
    doc_.SetUseLocalTimeOffset(true);
    Root().AddNewAttr("u", "2024-03-05T14:07:09.456Z");
    EXPECT_NEAR(Root().AttrDateTimeOr("u", 0), Moment(2024, 3, 5, 15, 7, 9, 456), 0.5 / MSecsPerDay);
}

// ---------------------------------------------------------------- texts

TEST_F(TypedNodes, TextReadersAndTheirDefaults) {
    // An empty attribute counts as missing for every text reader and returns the default.
    // Attribute names are matched without regard to case.
    Root().AddNewAttr("empty", "");
    Root().AddNewAttr("name", "caf\xC3\xA9");
    EXPECT_EQ(Root().AttrTextOr("empty", "dflt"), "dflt");
    EXPECT_EQ(Root().AttrTextOr("missing", "dflt"), "dflt");
    EXPECT_EQ(Root().AttrTextOr("NAME", "dflt"), "caf\xC3\xA9");
    // The stored UTF-8 text is converted to UTF-16 for the Wide reader and to a single-byte form
    // for the Ansi reader.
    EXPECT_EQ(Root().AttrWideOr("name", u"x"), u"caf\u00E9");
    EXPECT_EQ(Root().AttrWideOr("empty", u"x"), u"x");
    EXPECT_EQ(Root().AttrAnsiOr("name", "x"), "caf\xE9");
    EXPECT_EQ(Root().AttrAnsiOr("missing", "x"), "x");

    Child("blank");
    Child("word").SetValue("\xC3\xA9t\xC3\xA9");
    // A sub-node that exists with an empty value returns "", not the default, unlike the empty
    // attribute above.
    EXPECT_EQ(Root().SubNodeTextOr("blank", "dflt"), "");
    EXPECT_EQ(Root().SubNodeTextOr("missing", "dflt"), "dflt");
    EXPECT_EQ(Root().SubNodeWideOr("word", u"x"), u"\u00E9t\u00E9");
    EXPECT_EQ(Root().SubNodeWideOr("missing", u"\u00E9"), u"\u00E9");
    EXPECT_EQ(Root().SubNodeAnsiOr("word", "x"), "\xE9t\xE9");
    EXPECT_EQ(Root().SubNodeAnsiOr("missing", "\xE9"), "\xE9");
    EXPECT_EQ(Root().SubNodeBoolOr("missing", true), true);
    EXPECT_EQ(Root().SubNodeInt64Or("missing", -3), -3);
}

// ---------------------------------------------------------------- write rules

namespace {

// One writer of each kind, called with a value equal to its default, and the
// text it stores.
struct EqualWrite {
    const char* label;
    std::function<void(TXmlNode&)> write;
    const char* text;
};

// The FloatNaN row pairs NaN with a default of 1.0, and the loop expects the same result as for
// the other rows. DateTime 0.5 is noon on day 0. Wide and Ansi values are both stored as UTF-8.
std::vector<EqualWrite> AttributeWriters() {
    return {
        {"Int", [](TXmlNode& n) { n.PutAttrInt("k", 5, 5); }, "5"},
        {"Int64", [](TXmlNode& n) { n.PutAttrInt64("k", 1LL << 40, 1LL << 40); }, "1099511627776"},
        {"Float", [](TXmlNode& n) { n.PutAttrFloat("k", 0.5, 0.5); }, ".5"},
        {"FloatNaN", [](TXmlNode& n) { n.PutAttrFloat("k", NAN, 1.0); }, "NAN"},
        {"Text", [](TXmlNode& n) { n.PutAttrText("k", "v", "v"); }, "v"},
        {"Wide", [](TXmlNode& n) { n.PutAttrWide("k", u"\u00E9", u"\u00E9"); }, "\xC3\xA9"},
        {"Ansi", [](TXmlNode& n) { n.PutAttrAnsi("k", "\xE9", "\xE9"); }, "\xC3\xA9"},
        {"DateTime", [](TXmlNode& n) { n.PutAttrDateTime("k", 0.5, 0.5); }, "1899-12-30T12:00:00Z"},
        {"Bool", [](TXmlNode& n) { n.PutAttrBool("k", true, true); }, "true"},
    };
}

std::vector<EqualWrite> SubNodeWriters() {
    return {
        {"Bool", [](TXmlNode& n) { n.PutSubNodeBool("k", false, false); }, "false"},
        {"DateTime", [](TXmlNode& n) { n.PutSubNodeDateTime("k", 1.0, 1.0); }, "1899-12-31T00:00:00Z"},
        {"Float", [](TXmlNode& n) { n.PutSubNodeFloat("k", -2.5, -2.5); }, "-2.5"},
        {"Hex", [](TXmlNode& n) { n.PutSubNodeHex("k", 255, 4, 255); }, "$00FF"},
        {"Int", [](TXmlNode& n) { n.PutSubNodeInt("k", 7, 7); }, "7"},
        {"Int64", [](TXmlNode& n) { n.PutSubNodeInt64("k", -1, -1); }, "-1"},
        {"Text", [](TXmlNode& n) { n.PutSubNodeText("k", "v", "v"); }, "v"},
        {"Wide", [](TXmlNode& n) { n.PutSubNodeWide("k", u"\u00E9", u"\u00E9"); }, "\xC3\xA9"},
        {"Ansi", [](TXmlNode& n) { n.PutSubNodeAnsi("k", "\xE9", "\xE9"); }, "\xC3\xA9"},
    };
}

}  // namespace

TEST_F(TypedNodes, AttributeWritersFollowKeepDefaultValues) {
    // Each row gets its own child, removed at the end of the row, so state never carries over
    // between rows.
    for (const EqualWrite& w : AttributeWriters()) {
        SCOPED_TRACE(w.label);
        TXmlNode& node = Child("n");
        // With keep-default-values off, writing the default value does not create the attribute,
        // and it leaves an existing attribute's text as it is.
        doc_.SetKeepDefaultValues(false);
        w.write(node);
        EXPECT_FALSE(node.HasAttr("k"));  // a missing attribute stays missing
        node.AddNewAttr("k", "old");
        w.write(node);
        EXPECT_EQ(node.AttrValueNamed("k"), "old");  // an existing one keeps its text

        // With the option on, the default is written over the existing text without adding a
        // second attribute. It is also written again after all attributes are deleted.
        doc_.SetKeepDefaultValues(true);
        w.write(node);
        EXPECT_EQ(node.AttrValueNamed("k"), w.text);
        EXPECT_EQ(node.AttrCount(), 1);
        node.DeleteAllAttrs();
        w.write(node);
        EXPECT_EQ(node.AttrValueNamed("k"), w.text);
        node.RemoveFromParent();
    }
}

TEST_F(TypedNodes, SubNodeWritersFollowKeepDefaultValues) {
    for (const EqualWrite& w : SubNodeWriters()) {
        SCOPED_TRACE(w.label);
        TXmlNode& node = Child("n");
        // With the option off, writing the default creates no sub-node.
        doc_.SetKeepDefaultValues(false);
        w.write(node);
        EXPECT_EQ(node.SubNodeCount(), 0);

        doc_.SetKeepDefaultValues(true);
        w.write(node);
        // With the option on, exactly one element child named "k" is created, holding the written
        // text.
        ASSERT_EQ(node.ChildElementCount(), 1);
        TXmlNode* created = node.ChildElementAt(0);
        EXPECT_EQ(created->GetKind(), TkxNodeKind::Element);
        EXPECT_EQ(created->GetName(), "k");
        EXPECT_EQ(created->GetValue(), w.text);
        w.write(node);  // the existing sub-node is reused
        EXPECT_EQ(node.ChildElementCount(), 1);
        node.RemoveFromParent();
    }
}

TEST_F(TypedNodes, WritersChangeExistingEntriesWhenTheValueDiffers) {
    doc_.SetKeepDefaultValues(false);
    // A value that differs from the default is always written, even with keep-default-values off.
    Root().PutAttrInt("n", 6, 5);
    EXPECT_EQ(Root().AttrValueNamed("n"), "6");
    Root().PutAttrInt("N", 7, 5);  // names match without regard to case
    EXPECT_EQ(Root().AttrValueNamed("n"), "7");
    EXPECT_EQ(Root().AttrCount(), 1);
    Root().PutSubNodeInt("item", 42, 0);
    EXPECT_EQ(Root().SubNodeTextOr("item", ""), "42");
    // Sub-node names are also matched without regard to case, and the second write reuses the one
    // "item" child.
    EXPECT_EQ(Root().SubNodeIntOr("ITEM", 0), 42);
    Root().PutSubNodeInt("item", 43, 0);
    EXPECT_EQ(Root().SubNodeIntOr("item", 0), 43);
    EXPECT_EQ(Root().ChildElementCount(), 1);
}

TEST_F(TypedNodes, WritersOnANodeWithoutAttributesOrSubNodes) {
    // A character-data node can hold neither attributes nor sub-nodes, so any writer that has to
    // create one throws.
    TkxCharData text(&doc_);
    text.SetValue("x");
    ExpectFailure<EQuiddocError>([&] { text.PutAttrInt("a", 1, 0); }, "cannot add attribute");
    ExpectFailure<EQuiddocError>([&] { text.PutAttrText("a", "v", ""); }, "cannot add attribute");
    ExpectFailure<EQuiddocError>([&] { text.PutSubNodeInt("s", 1, 0); },
                                 "cannot add node to this type of element");
    // Nothing to create, nothing to fail.
    doc_.SetKeepDefaultValues(false);
    // These values equal their defaults and keep-default-values is off, so nothing is created and
    // nothing throws. The node's text is untouched and readers return their defaults.
    text.PutAttrInt("a", 0, 0);
    text.PutSubNodeBool("s", true, true);
    EXPECT_EQ(text.GetValue(), "x");
    EXPECT_EQ(text.SubNodeIntOr("s", 9), 9);
}

// ---------------------------------------------------------------- binary data

TEST_F(TypedNodes, BinaryValuesAsBase64) {
    struct Row {
        std::string bytes;
        const char* text;
    };
    // Base64 pads 2 and 1 input bytes with "=" and "==" up to a full 4-character group.
    const Row rows[] = {{"abc", "YWJj"}, {"ab", "YWI="}, {"a", "YQ=="}};
    for (const Row& r : rows) {
        Root().WriteBinaryValue(r.bytes.data(), static_cast<int64_t>(r.bytes.size()));
        EXPECT_EQ(Root().GetValue(), r.text);
        EXPECT_EQ(Root().BinaryValueSize(), static_cast<int64_t>(r.bytes.size()));
        // Whitespace inserted after the second character and around the text is ignored both when
        // sizing and when decoding.
        std::string spaced = " " + std::string(r.text).insert(2, "\n\t ") + "\n";
        Root().SetValue(spaced);
        EXPECT_EQ(Root().BinaryValueSize(), static_cast<int64_t>(r.bytes.size())) << spaced;
        std::string back(r.bytes.size(), '?');
        // Reads exactly as many bytes as the value holds; a larger count fails, as the
        // partial-read test below shows.
        Root().ReadBinaryValue(back.data(), static_cast<int64_t>(back.size()), bfBase64);
        EXPECT_EQ(back, r.bytes);
    }
    Root().WriteBinaryValue(nullptr, 0);
    EXPECT_EQ(Root().GetValue(), "");
    EXPECT_EQ(Root().BinaryValueSize(), 0);
    // Five characters are not a whole number of 4-character groups, so the decoded size cannot be
    // computed.
    Root().SetValue("YWJjY");
    ExpectFailure<EFilerError>([&] { Root().BinaryValueSize(); }, "error while calculating streamlength");
}

TEST_F(TypedNodes, IndentedBinaryValueIsWrappedAndReadsBackWhole) {
    doc_.SetWhitespaceMode(wmIndented);
    std::string bytes;
    for (int i = 0; i < 100; ++i) bytes += static_cast<char>(i * 37 + 11);
    // 100 bytes make 34 groups of 4 characters, which is 136 characters.
    const std::string base64 = Base64Encode(bytes.data(), bytes.size());
    ASSERT_EQ(base64.size(), 136u);
    TXmlNode& node = Child("blob");  // depth 1: one indentation unit
    struct Row {
        TkxLineBreakStyle style;
        std::string lineBreak;
    };
    const Row rows[] = {{lbCRLF, "\r\n"}, {lbLF, "\n"}, {lbCR, "\r"}};
    for (const Row& r : rows) {
        doc_.SetLineBreakStyle(r.style);
        node.WriteBinaryValue(bytes.data(), 100);
        const std::string separator = r.lineBreak + "\t";
        // In indented mode the text is split into 76-character lines. Each line starts with a line
        // break plus one tab for the node's depth, and one more separator follows the last line.
        // 136 characters give a line of 76 and a line of 60.
        EXPECT_EQ(node.GetValue(), separator + base64.substr(0, 76) + separator + base64.substr(76) + separator);
        EXPECT_EQ(node.BinaryValueSize(), 100);
        std::string back(100, '\0');
        node.ReadBinaryValue(back.data(), 100, bfBase64);
        EXPECT_EQ(back, bytes);
        // An empty write still stores the separator, and this whitespace-only value decodes to
        // zero bytes.
        node.WriteBinaryValue(nullptr, 0);  // the separator alone
        EXPECT_EQ(node.GetValue(), separator);
        EXPECT_EQ(node.BinaryValueSize(), 0);
    }
    // Other modes write the bare text.
    doc_.SetWhitespaceMode(wmPlain);
    node.WriteBinaryValue(bytes.data(), 100);
    EXPECT_EQ(node.GetValue(), base64);
}

TEST_F(TypedNodes, ReadingBinaryValuesPartlyAndAsHex) {
    Root().SetValue("YWJj");
    char buffer[5] = {'1', '2', '3', '4', '5'};
    // Asking for 4 bytes from a 3-byte payload throws before anything is copied, so the buffer is
    // unchanged.
    ExpectFailure<EFilerError>([&] { Root().ReadBinaryValue(buffer, 4, bfBase64); },
                               "missing data in binary stream");
    EXPECT_EQ(std::string(buffer, 5), "12345");
    // A count below the payload size is allowed and fills only that many bytes.
    Root().ReadBinaryValue(buffer, 2, bfBase64);
    EXPECT_EQ(std::string(buffer, 5), "ab345");
    Root().ReadBinaryValue(buffer, 2, static_cast<TkxBinaryForm>(7));  // unknown form: nothing
    EXPECT_EQ(std::string(buffer, 5), "ab345");

    Root().SetValue("Y W-j");
    // The space is skipped, but "-" is not base64, so decoding fails and the buffer is again left
    // untouched.
    ExpectFailure<EFilerError>([&] { Root().ReadBinaryValue(buffer, 3, bfBase64); },
                               "invalid character in base64 data");
    EXPECT_EQ(std::string(buffer, 5), "ab345");

    // Hex decoding also skips whitespace. This payload holds two bytes, so a count of 3 fails, and
    // a count of 2 leaves the third byte as it was.
    Root().SetValue(" 0a\nFF ");
    unsigned char bytes[3] = {1, 2, 3};
    ExpectFailure<EFilerError>([&] { Root().ReadBinaryValue(bytes, 3, bfHex); },
                               "error while calculating streamlength");
    Root().ReadBinaryValue(bytes, 2, bfHex);
    EXPECT_EQ(bytes[0], 10);
    EXPECT_EQ(bytes[1], 255);
    EXPECT_EQ(bytes[2], 3);
}

/*
 * Tests the free text conversions behind the typed node accessors: float, boolean, integer and hex
 * text, calendar encoding and ISO-style date-time text, base64 and hex binary text, whitespace
 * removal and line breaking. TryRead... functions report refused text by returning false, while
 * the matching Read... functions throw EConvertError whose message quotes the text. ExpectReads
 * drives the TryRead functions from tables of text and expected results. The date-time tests set
 * the process zone with TTimeZoneScope, because writing offsets and reading zoned text both depend
 * on LocalTimeBias.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/TimeZone.h"
#include "quiddoc/values/TypedText.h"
#include "tests/support/TypedValueSupport.h"

using namespace quiddoc;
using quiddoc::testing::ExpectFailure;
using quiddoc::testing::OneHourEast;
using quiddoc::testing::OneHourWest;
using quiddoc::testing::TTimeZoneScope;

namespace {

// Checks a TryRead... function against rows of (text, expected value or
// nothing when the text must be refused).
template <typename T>
using ReadCases = std::vector<std::pair<std::string, std::optional<T>>>;

template <typename T>
void ExpectReads(bool (*read)(std::string_view, T&), const ReadCases<T>& cases) {
    // The first check catches both unexpected acceptance and unexpected refusal. The value is
    // compared only when the text was expected to be accepted and actually was.
    for (const auto& [text, expected] : cases) {
        // Starts from a value-initialised T, so a refused read cannot leave a value from the
        // previous row behind.
        T value{};
        bool ok = read(text, value);
        EXPECT_EQ(ok, expected.has_value()) << "'" << text << "'";
        if (ok && expected) {
            EXPECT_EQ(value, *expected) << "'" << text << "'";
        }
    }
}

TkxDateTime Moment(int y, int mo, int d, int h, int mi, int s, int ms) {
    return CombineDateAndTime(EncodeDate(y, mo, d), EncodeTime(h, mi, s, ms));
}

void ExpectFields(TkxDateTime value, std::vector<int> expected) {
    // All seven fields are compared as one vector, so a failure shows every field at once.
    TkxDateTimeFields f = DecodeDateTime(value);
    EXPECT_EQ((std::vector<int>{f.Year, f.Month, f.Day, f.Hour, f.Minute, f.Second, f.Millisecond}),
              expected);
}

}  // namespace

// ---------------------------------------------------------------- floats

TEST(FloatText, WritesTableWithAndWithoutExponent) {
    struct Row {
        double value;
        const char* withExponent;
        const char* withoutExponent;
    };
    // With 6 digits, exponent form is used for 0.00123 and for values of 9 or more integer digits.
    // 12300000 still prints in full, while 123000000 becomes "1.23000E8", whose mantissa keeps all
    // six digits. Without the exponent the same values print as plain decimals.
    const Row rows[] = {
        {1.5, "1.5", "1.5"},
        {100, "100", "100"},
        {0.5, ".5", ".5"},
        {0.05, ".05", ".05"},
        {0.00123, "1.23E-3", ".00123"},
        {12300000, "12300000", "12300000"},
        {123000000, "1.23000E8", "123000000"},
        {1000000000, "1.00000E9", "1000000000"},
        {2.0 / 3.0, ".666667", ".666667"},
        {-2.5, "-2.5", "-2.5"},
        {0, "0", "0"},
        {999999.5, "1000000", "1000000"},  // rounding carries into a new digit
        {-0.00123, "-1.23E-3", "-.00123"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FormatFloatText(6, true, row.value), row.withExponent) << row.value;
        EXPECT_EQ(FormatFloatText(6, false, row.value), row.withoutExponent) << row.value;
    }
}

TEST(FloatText, DigitsLimitAndRoundHalfToEven) {
    // Output is limited to the given number of significant digits. At one digit, 2.5 gives "2" and
    // 3.5 gives "4", so halves round to the even digit.
    EXPECT_EQ(FormatFloatText(3, true, 3.14159), "3.14");
    EXPECT_EQ(FormatFloatText(1, true, 2.5), "2");
    EXPECT_EQ(FormatFloatText(1, true, 3.5), "4");
    EXPECT_EQ(FormatFloatText(9, true, 123456789.0), "123456789");
    // 0, 10 and -1 digits throw whatever the value, so the check on the digit count does not
    // depend on the number written.
    for (int digits : {0, 10, -1})
        for (double value : {0.0, 1.5})
            ExpectFailure<EQuiddocError>([&] { FormatFloatText(digits, true, value); },
                                         "significant digits out of range");
}

TEST(FloatText, SpecialValuesAreWrittenAndReadBack) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(FormatFloatText(6, true, inf), "INF");
    EXPECT_EQ(FormatFloatText(6, true, -inf), "-INF");
    EXPECT_EQ(FormatFloatText(6, false, std::nan("")), "NAN");
    // ReadFloat accepts the same INF, -INF and NAN words that the writer produces.
    EXPECT_EQ(ReadFloat("INF"), inf);
    EXPECT_EQ(ReadFloat("-INF"), -inf);
    EXPECT_TRUE(std::isnan(ReadFloat("NAN")));
    // Extremes of the range end and keep their digits.
    EXPECT_EQ(FormatFloatText(6, true, 1e300), "1.00000E300");
    // The smallest denormal still prints in exponent form. Only the first five characters are
    // compared.
    EXPECT_EQ(FormatFloatText(6, true, 5e-324).substr(0, 5), "4.940");
}

TEST(FloatText, ReadsOnlyThePlainNumberForm) {
    // The table shows what is accepted: surrounding spaces, a bare leading or trailing point,
    // signs on both the mantissa and the exponent, and leading zeros. It also shows what is
    // refused: commas, inner spaces, hex, a lone point or exponent, a double sign, and values
    // beyond the double range such as 1e999.
    ExpectReads<double>(TryReadFloat,
                        {{"1.5", 1.5},         {"  -2.5e3  ", -2500},  {".5", 0.5},          {"5.", 5},
                         {"+1E+2", 100},       {"1e-2", 0.01},         {"007", 7},           {"1,5", {}},
                         {"1 000", {}},        {"", {}},               {" ", {}},            {".", {}},
                         {"1e", {}},           {"e5", {}},             {"1.5x", {}},         {"0x10", {}},
                         {"1e999", {}},        {"--1", {}}});
    ExpectFailure<EConvertError>([] { ReadFloat("1,5"); }, "'1,5' is not a valid floating point value");
}

TEST(FloatText, ReadingIgnoresTheLocaleSeparator) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied, because a later setlocale call may overwrite the string it returned.
    std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    double value = 0;
    bool ok = TryReadFloat("1.5", value);
    // The locale is restored before the checks, so a failing expectation cannot leave the comma
    // locale in place for later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_TRUE(ok);
    EXPECT_EQ(value, 1.5);
}

// ---------------------------------------------------------------- booleans

TEST(BooleanText, ReadsNumbersAndWordsInAnyCase) {
    EXPECT_EQ(BoolText(true), "true");
    EXPECT_EQ(BoolText(false), "false");
    // A number with a leading space is accepted, and any nonzero value is true (" 0.5"). A word
    // with a leading space is refused. "NAN" and a decimal comma are refused.
    ExpectReads<bool>(TryReadBool, {{"TRUE", true},  {"True", true},  {"true", true}, {"1", true},
                                    {"-2", true},    {" 0.5", true},  {"0", false},    {"0.0", false},
                                    {"false", false}, {"FaLsE", false}, {"yes", {}},    {"", {}},
                                    {"1,0", {}},     {"NAN", {}},     {" true", {}}});
    ExpectFailure<EConvertError>([] { ReadBool("yes"); }, "'yes' is not a valid boolean value");
}

// ---------------------------------------------------------------- integers

TEST(IntegerText, Reads32BitDecimalAndHexadecimal) {
    // Only plain spaces may come before the number, so a tab is refused, and nothing may follow
    // it. Hex may carry a sign and leading zeros as long as the value fits 32 bits; up to 8 hex
    // digits wrap into the signed range, so "$80000000" is INT32_MIN. Decimal text must lie within
    // the int32 range.
    ExpectReads<int32_t>(TryReadInt, {{" 42", 42},
                                      {"+7", 7},
                                      {"-7", -7},
                                      {"$1F", 31},
                                      {"0x1F", 31},
                                      {"0X1f", 31},
                                      {"x1F", 31},
                                      {"X1F", 31},
                                      {"-$1F", -31},
                                      {"$FFFFFFFF", -1},
                                      {"$80000000", INT32_MIN},
                                      {"$00000000FF", 255},
                                      {"2147483647", INT32_MAX},
                                      {"-2147483648", INT32_MIN},
                                      {"42 ", {}},
                                      {"2147483648", {}},
                                      {"-2147483649", {}},
                                      {"$100000000", {}},
                                      {"", {}},
                                      {"$", {}},
                                      {"0x", {}},
                                      {"-", {}},
                                      {"12a", {}},
                                      {"1 2", {}},
                                      {"$G1", {}},
                                      {"1.0", {}},
                                      {"\t1", {}}});
    ExpectFailure<EConvertError>([] { ReadInt("42 "); }, "'42 ' is not a valid integer value");
}

TEST(IntegerText, Reads64BitDecimalAndHexadecimal) {
    // In 64 bits, "$FFFFFFFF" is positive. The 64-bit patterns wrap the same way the 32-bit ones
    // do, and decimal text outside the int64 range is refused.
    ExpectReads<int64_t>(TryReadInt64, {{"2147483648", 2147483648LL},
                                        {"9223372036854775807", INT64_MAX},
                                        {"-9223372036854775808", INT64_MIN},
                                        {"$FFFFFFFF", 4294967295LL},
                                        {"$FFFFFFFFFFFFFFFF", -1},
                                        {"0x8000000000000000", INT64_MIN},
                                        {"9223372036854775808", {}},
                                        {"$10000000000000000", {}},
                                        {"99999999999999999999", {}}});
    ExpectFailure<EConvertError>([] { ReadInt64("x"); }, "'x' is not a valid integer value");
}

TEST(IntegerText, WritesDecimalAndPaddedHex) {
    EXPECT_EQ(IntText(INT32_MIN), "-2147483648");
    EXPECT_EQ(IntText(0), "0");
    EXPECT_EQ(Int64Text(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(HexText(255, 4), "$00FF");
    EXPECT_EQ(HexText(31, 2), "$1F");
    // -1 is written as its 32-bit pattern. A width of 0, 33 or -1 gives the shortest form, while
    // 12 pads beyond the 8 hex digits of a 32-bit value.
    EXPECT_EQ(HexText(-1, 0), "$FFFFFFFF");
    EXPECT_EQ(HexText(0, 0), "$0");
    EXPECT_EQ(HexText(5, 33), "$5");
    EXPECT_EQ(HexText(5, -1), "$5");
    EXPECT_EQ(HexText(1, 12), "$000000000001");
    // Eight-digit hex text of any value, including the extremes, reads back to the same int32.
    for (int32_t value : {0, 31, -1, INT32_MIN, INT32_MAX})
        EXPECT_EQ(ReadInt(HexText(value, 8)), value);
}

// ---------------------------------------------------------------- date-times

TEST(DateTimeText, CalendarAndDayZero) {
    // Day 0 is 1899-12-30. The valid range runs from 0001-01-01 (-693593) to 9999-12-31 (2958465).
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(1, 1, 1), -693593);
    EXPECT_EQ(EncodeDate(9999, 12, 31), 2958465);
    EXPECT_EQ(EncodeDate(2000, 2, 29) - EncodeDate(2000, 2, 28), 1);
    ExpectFields(0.5, {1899, 12, 30, 12, 0, 0, 0});
    // For -1.25 the whole part -1 gives 1899-12-29, and the 0.25 fraction gives 06:00. Taking the
    // floor would instead give 1899-12-28 18:00.
    ExpectFields(-1.25, {1899, 12, 29, 6, 0, 0, 0});
    // A value 0.4 ms short of midnight rounds to the nearest millisecond, and the rounding carries
    // into the next day.
    ExpectFields(EncodeDate(2024, 3, 5) + (86400000.0 - 0.4) / 86400000.0, {2024, 3, 6, 0, 0, 0, 0});
    ExpectFields(EncodeDate(1, 1, 1), {1, 1, 1, 0, 0, 0, 0});
    ExpectFields(EncodeDate(9999, 12, 31), {9999, 12, 31, 0, 0, 0, 0});
    // 1600 is a leap year because it is divisible by 400; 1900, in the failing rows below, is not.
    ExpectFields(EncodeDate(1600, 2, 29), {1600, 2, 29, 0, 0, 0, 0});

    for (auto date : std::vector<std::vector<int>>{{1900, 2, 29}, {0, 1, 1}, {10000, 1, 1}, {2024, 13, 1},
                                                   {2024, 4, 31}, {2024, 1, 0}})
        ExpectFailure<EConvertError>([&] { EncodeDate(date[0], date[1], date[2]); },
                                     "Invalid argument to date encode");
    for (auto time : std::vector<std::vector<int>>{{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000},
                                                   {-1, 0, 0, 0}})
        ExpectFailure<EConvertError>([&] { EncodeTime(time[0], time[1], time[2], time[3]); },
                                     "Invalid argument to time encode");
    // NaN, huge values and values just outside the encodable days are refused when decoding.
    for (double value : {std::nan(""), 1e300, -1e300, -693595.0, 2958467.0})
        ExpectFailure<EConvertError>([&] { DecodeDateTime(value); }, "date-time value out of range");
}

TEST(DateTimeText, WritesTheFixedForms) {
    TTimeZoneScope zone(OneHourEast);
    // The bias is the number of minutes added to local time to get UTC, so one hour east gives
    // -60.
    EXPECT_EQ(LocalTimeBias(), -60);
    const TkxDateTime v = Moment(2024, 3, 5, 14, 7, 9, 456);
    struct Row {
        bool date, time;
        int fraction;
        bool offset;
        const char* text;
    };
    // A date-only text ignores both the fraction and the offset. The fraction is cut off, so .456
    // becomes ".4" or ".45". More than 3 digits are limited to 3, and -1 writes none. The clock
    // fields are written unshifted, with either "Z" or the local offset.
    const Row rows[] = {
        {true, false, 0, false, "2024-03-05"},
        {true, false, 3, true, "2024-03-05"},
        {false, true, 0, false, "14:07:09Z"},
        {true, true, 0, false, "2024-03-05T14:07:09Z"},
        {true, true, 1, false, "2024-03-05T14:07:09.4Z"},
        {true, true, 2, false, "2024-03-05T14:07:09.45Z"},
        {true, true, 3, true, "2024-03-05T14:07:09.456+01:00"},
        {true, true, 7, false, "2024-03-05T14:07:09.456Z"},
        {true, true, -1, false, "2024-03-05T14:07:09Z"},
    };
    for (const Row& r : rows) EXPECT_EQ(FormatDateTimeText(r.date, r.time, r.fraction, r.offset, v), r.text);
    // The year is padded to four digits, and the milliseconds to three.
    EXPECT_EQ(FormatDateTimeText(true, true, 3, false, Moment(1, 1, 1, 0, 0, 0, 5)), "0001-01-01T00:00:00.005Z");
}

TEST(DateTimeText, OffsetSignFollowsTheBias) {
    const TkxDateTime v = Moment(2024, 3, 5, 14, 7, 9, 0);
    struct Row {
        const char* zone;
        int bias;
        const char* text;
    };
    // These are POSIX TZ strings, where the offset is positive west of UTC. The written sign is
    // the opposite of the bias: 300 gives "-05:00" and -330 gives "+05:30".
    const Row rows[] = {
        {"UTC0", 0, "14:07:09+00:00"},
        {"<-05>5", 300, "14:07:09-05:00"},
        {"<+0530>-5:30", -330, "14:07:09+05:30"},
    };
    for (const Row& r : rows) {
        TTimeZoneScope zone(r.zone);
        EXPECT_EQ(LocalTimeBias(), r.bias) << r.zone;
        EXPECT_EQ(FormatDateTimeText(false, true, 0, true, v), r.text);
    }
}

TEST(DateTimeText, ReadsFixedPositions) {
    TTimeZoneScope zone(OneHourEast);
    struct Row {
        const char* text;
        bool withZone;
        std::vector<int> fields;
    };
    // Fields are taken from fixed positions whatever the separators are. A 16-character text is
    // read as a date only. The fraction is read only when three digits are present. An unreadable
    // seconds field is read as 0, but an unreadable hour throws, as the failure rows show.
    const Row rows[] = {
        {"2024-03-05", false, {2024, 3, 5, 0, 0, 0, 0}},
        {"2024-03-05T14:07", false, {2024, 3, 5, 0, 0, 0, 0}},  // 16 characters: no time read
        {"2024/03/05 14.07.09,456", false, {2024, 3, 5, 14, 7, 9, 456}},
        {"2024-03-05T14:07:09.456Z", false, {2024, 3, 5, 14, 7, 9, 456}},
        {"2024-03-05T14:07:09.456+05:00", false, {2024, 3, 5, 14, 7, 9, 456}},
        {"2024-03-05T14:07:09Z", false, {2024, 3, 5, 14, 7, 9, 0}},
        {"2024-03-05T14:07:09.45Z", false, {2024, 3, 5, 14, 7, 9, 0}},
        {"2024-03-05T14:07:xx", false, {2024, 3, 5, 14, 7, 0, 0}},
        // As UTC, or as the time of the named zone, turned into local time (UTC+1).
        {"2024-03-05T14:07:09.456Z", true, {2024, 3, 5, 15, 7, 9, 456}},
        {"2024-03-05T14:07:09.456+01:00", true, {2024, 3, 5, 14, 7, 9, 456}},
        {"2024-03-05T14:07:09.456-02:30", true, {2024, 3, 5, 17, 37, 9, 456}},
        {"2024-03-05T23:30:00.000Z", true, {2024, 3, 6, 0, 30, 0, 0}},
        {"2024-03-05", true, {2024, 3, 5, 1, 0, 0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        ExpectFields(ParseDateTimeText(r.text, r.withZone), r.fields);
    }
}

TEST(DateTimeText, ReadingFailures) {
    struct Row {
        const char* text;
        const char* message;
    };
    // An empty year field, or a missing day field in "2024-03", is reported as empty integer text.
    // Out-of-range fields fail when the date or time is encoded, and year 0 is outside the
    // calendar.
    const Row rows[] = {
        {"", "'' is not a valid integer value"},
        {"2024-3-5", "'3-' is not a valid integer value"},
        {"2024-03", "'' is not a valid integer value"},
        {"2024-02-30", "Invalid argument to date encode"},
        {"0000-01-01", "Invalid argument to date encode"},
        {"2024-03-05T24:00:00", "Invalid argument to time encode"},
        {"2024-03-05T12:00:60", "Invalid argument to time encode"},
        {"2024-03-05Tab:00:00", "'ab' is not a valid integer value"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        ExpectFailure<EConvertError>([&] { ParseDateTimeText(r.text, false); }, r.message);
        // Each text that makes the strict parser throw makes the ...Or form return its default
        // instead.
        EXPECT_EQ(ParseDateTimeTextOr(r.text, false, 7.5), 7.5);
    }
    // With zone handling a 25-character text must carry a full offset.
    EXPECT_EQ(ParseDateTimeTextOr("2024-03-05T14:07:09+01:00", true, 7.5), 7.5);
}

TEST(DateTimeText, WrittenFormReadsBackAcrossZonesAndBeforeDayZero) {
    const std::vector<std::vector<int>> moments = {
        {2024, 3, 5, 14, 7, 9, 456},
        {1800, 1, 1, 6, 0, 0, 250},   // before day 0: the fraction counts backwards
        {1899, 12, 30, 0, 30, 0, 0},  // shifting crosses day 0
        {1899, 12, 29, 23, 45, 0, 0},
    };
    for (const char* tz : {OneHourEast, OneHourWest}) {
        TTimeZoneScope zone(tz);
        for (const auto& m : moments) {
            SCOPED_TRACE(std::string(tz) + " " + std::to_string(m[0]) + "-" + std::to_string(m[1]));
            TkxDateTime v = Moment(m[0], m[1], m[2], m[3], m[4], m[5], m[6]);
            // Text written without an offset reads back without zone handling, and text written
            // with the local offset reads back with it. Both recover every field in both zones,
            // including times on and before day 0.
            ExpectFields(ParseDateTimeText(FormatDateTimeText(true, true, 3, false, v), false), m);
            ExpectFields(ParseDateTimeText(FormatDateTimeText(true, true, 3, true, v), true), m);
        }
    }
    // A day-0 midnight in UTC is the evening before for a zone one hour west.
    TTimeZoneScope zone(OneHourWest);
    ExpectFields(ParseDateTimeText("1899-12-30T00:30:00.000Z", true), {1899, 12, 29, 23, 30, 0, 0});
}

// ---------------------------------------------------------------- binary data

TEST(BinaryText, Base64OfShortGroupsAndTheirSizes) {
    struct Row {
        std::string bytes;
        const char* text;
    };
    // "abcd" leaves one byte over, which needs "==" padding. The decoded size is counted from the
    // groups and their padding, and empty text has size 0.
    const Row rows[] = {{"abc", "YWJj"}, {"ab", "YWI="}, {"a", "YQ=="}, {"", ""}, {"abcd", "YWJjZA=="}};
    for (const Row& r : rows) {
        EXPECT_EQ(Base64Encode(r.bytes.data(), r.bytes.size()), r.text);
        EXPECT_EQ(Base64DecodedSize(r.text), static_cast<int64_t>(r.bytes.size()));
        std::string back(r.bytes.size(), '?');
        Base64DecodeInto(r.text, back.data(), static_cast<int64_t>(back.size()));
        EXPECT_EQ(back, r.bytes);
    }
    // Three characters are not a whole 4-character group, so sizing fails.
    ExpectFailure<EFilerError>([] { Base64DecodedSize("YWJ"); }, "error while calculating streamlength");
}

TEST(BinaryText, EveryByteValueRoundTrips) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    // Cuts of 256, 255 and 254 bytes leave 1, 0 and 2 bytes over, so each padding case is covered.
    // For 256, (256 + 2) / 3 * 4 gives 344 characters.
    for (size_t cut : {size_t{256}, size_t{255}, size_t{254}}) {
        std::string text = Base64Encode(bytes.data(), cut);
        EXPECT_EQ(text.size(), (cut + 2) / 3 * 4);
        std::string back(cut, '\0');
        Base64DecodeInto(text, back.data(), static_cast<int64_t>(cut));
        EXPECT_EQ(back, bytes.substr(0, cut));
    }
}

TEST(BinaryText, Base64DecodingStopsAtCountAndRefusesBadInput) {
    char buffer[6] = {'1', '2', '3', '4', '5', '6'};
    // Only the requested count is written. The remaining bytes of the buffer stay as they were.
    Base64DecodeInto("YWJj", buffer, 2);
    EXPECT_EQ(std::string(buffer, 6), "ab3456");

    struct Row {
        const char* payload;
        int64_t count;
        const char* message;
    };
    // Each row fails before anything is copied, so the buffer is left unchanged. A group cut short
    // is missing data even when the count asks for only one byte. Padding before more groups is
    // invalid, and so are non-ASCII bytes.
    const Row rows[] = {
        {"YWJj", 4, "missing data in binary stream"},
        {"YWJ", 1, "missing data in binary stream"},
        {"YW*j", 1, "invalid character in base64 data"},
        {"YQ==YWJj", 2, "invalid character in base64 data"},
        {"YWJj\xC3\xA9", 1, "invalid character in base64 data"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.payload);
        char untouched[6] = {'1', '2', '3', '4', '5', '6'};
        ExpectFailure<EFilerError>([&] { Base64DecodeInto(r.payload, untouched, r.count); }, r.message);
        EXPECT_EQ(std::string(untouched, 6), "123456");
    }
}

TEST(BinaryText, HexDecoding) {
    unsigned char buffer[4] = {1, 2, 3, 4};
    // Hex digits are read in either case, two per output byte, up to the given count.
    HexDecodeInto("0aFF", buffer, 2);
    EXPECT_EQ(buffer[0], 10);
    EXPECT_EQ(buffer[1], 255);
    EXPECT_EQ(buffer[2], 3);

    unsigned char partial[4] = {1, 2, 3, 4};
    // A bad pair ends decoding without an error, and the bytes already written stay. The end of
    // the payload ends decoding the same way.
    HexDecodeInto("0aZZ11", partial, 4);  // stops at the first bad pair
    EXPECT_EQ((std::vector<int>(partial, partial + 4)), (std::vector<int>{10, 2, 3, 4}));
    HexDecodeInto("bC", partial, 4);  // stops at the end of the payload
    EXPECT_EQ((std::vector<int>(partial, partial + 4)), (std::vector<int>{0xBC, 2, 3, 4}));

    ExpectFailure<EFilerError>([&] { HexDecodeInto("0aFF00", buffer, 3); }, "error while calculating streamlength");
}

TEST(BinaryText, WhitespaceRemovalAndLineBreaking) {
    // Spaces, tabs, carriage returns and line feeds are removed from anywhere in the text.
    EXPECT_EQ(RemoveWhitespace(" Y W\tJ\r\nj "), "YWJj");
    struct Row {
        const char* text;
        const char* separator;
        int length;
        const char* result;
    };
    // The separator comes before each chunk and once more after the last chunk, so empty text
    // gives just the separator. An empty separator or a length of 0 returns the text unchanged.
    const Row rows[] = {
        {"abcdef", "|", 2, "|ab|cd|ef|"},
        {"abcde", "|", 2, "|ab|cd|e|"},
        {"", "|", 76, "|"},
        {"abc", "", 2, "abc"},
        {"abc", "|", 0, "abc"},
        {"abc", "\r\n\t", 76, "\r\n\tabc\r\n\t"},
    };
    for (const Row& r : rows) EXPECT_EQ(BreakLines(r.text, r.separator, r.length), r.result);
}

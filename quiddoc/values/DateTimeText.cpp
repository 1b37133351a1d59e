/*
 * Converts date-time values to and from calendar fields and text. A value is a day count held in a
 * double, with the time of day as its fraction. For negative values the size of the fraction is
 * the time of day, so -1.25 means day -1 at 06:00. ToTimeLine and FromTimeLine map values to a
 * continuous millisecond line, where a zone shift is plain addition. DecodeDateTime breaks the
 * line value down through the 400/100/4/1-year Gregorian cycles. ParseDateTimeText reads fixed
 * character positions, encodes the date and time, and with withZone shifts by the written offset
 * and the local bias.
 */
#include "quiddoc/values/DateTimeText.h"

#include <cmath>
#include <cstdlib>

#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/TimeZone.h"
#include "quiddoc/values/IntegerText.h"

namespace quiddoc {

namespace {

// EncodeDate(1, 1, 1) gives 1 - 693594 = FirstDay, and EncodeDate(1899, 12, 30) gives 0.
constexpr int64_t DaysBeforeDayZero = 693594;  // day number of 0001-01-01 is 1 - this
constexpr int64_t FirstDay = -693593;          // 0001-01-01
constexpr int64_t LastDay = 2958465;           // 9999-12-31

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    // The result rounds toward minus infinity: FloorDiv(-1, MSecsPerDay) is -1, where plain
    // division gives 0.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Milliseconds on a continuous time line, 0 at day 0 midnight.
int64_t ToTimeLine(TkxDateTime value) {
    // One day of slack on each side lets the boundary days, with their time of day, through;
    // DecodeDateTime checks the exact range.
    if (!std::isfinite(value) || value < static_cast<double>(FirstDay - 1) ||
        value > static_cast<double>(LastDay + 1))
        throw EConvertError("date-time value out of range");
    int64_t ms = static_cast<int64_t>(std::nearbyint(value * static_cast<double>(MSecsPerDay)));
    int64_t day = ms / MSecsPerDay;  // toward zero: the integer part is the day
    int64_t timeOfDay = std::llabs(ms % MSecsPerDay);
    // Example: -1.25 is -108000000 ms. That gives day -1 and a time of 21600000 ms, so the line
    // value is -86400000 + 21600000 = -64800000.
    return day * MSecsPerDay + timeOfDay;
}

TkxDateTime FromTimeLine(int64_t ms) {
    int64_t day = FloorDiv(ms, MSecsPerDay);
    double fraction = static_cast<double>(ms - day * MSecsPerDay) / static_cast<double>(MSecsPerDay);
    // Example: -64800000 floors to day -1 with fraction 0.25, and the negative day turns this back
    // into -1.25.
    return static_cast<double>(day) + (day >= 0 ? fraction : -fraction);
}

std::string_view Field(std::string_view text, size_t position, size_t length) {
    // position is 1-based, and substr cuts the field off at the end of the text, so a short text
    // gives a short field.
    return position - 1 < text.size() ? text.substr(position - 1, length) : std::string_view();
}

int IntFieldOrZero(std::string_view text) {
    int32_t value = 0;
    // Seconds and milliseconds are optional: if they are missing or cannot be read, they count as
    // 0.
    return TryReadInt(text, value) ? value : 0;
}

}  // namespace

TkxDateTime EncodeDate(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        throw EConvertError("Invalid argument to date encode");
    int dayOfYear = day;
    for (int m = 1; m < month; ++m) dayOfYear += DaysInMonth(year, m);
    int64_t y = year - 1;
    // This is the number of days before year y plus the day of the year, shifted so that the day
    // zero above comes out as 0.
    return static_cast<double>(y * 365 + y / 4 - y / 100 + y / 400 + dayOfYear - DaysBeforeDayZero);
}

TkxDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        millisecond < 0 || millisecond > 999)
        throw EConvertError("Invalid argument to time encode");
    int64_t ms = ((int64_t{hour} * 60 + minute) * 60 + second) * 1000 + millisecond;
    // Example: 12:00:00.000 is 43200000 / 86400000 = 0.5.
    return static_cast<double>(ms) / static_cast<double>(MSecsPerDay);
}

TkxDateTime CombineDateAndTime(TkxDateTime date, TkxDateTime time) {
    return date >= 0 ? date + time : date - time;
}

TkxDateTimeFields DecodeDateTime(TkxDateTime value) {
    int64_t ms = ToTimeLine(value);
    int64_t day = FloorDiv(ms, MSecsPerDay);
    int64_t timeOfDay = ms - day * MSecsPerDay;
    if (day < FirstDay || day > LastDay) throw EConvertError("date-time value out of range");

    TkxDateTimeFields f;
    // After the range check d is never negative, so / and % here act as floor division.
    int64_t d = day + DaysBeforeDayZero - 1;  // days since 0001-01-01
    int64_t n400 = d / 146097;
    d %= 146097;
    int64_t n100 = d / 36524;
    // n100 reaches 4 only on the last day of a 400-year cycle. Example: d = 146096 clamps to n100
    // = 3, then gives n4 = 24 and n1 = 3, which is year 400, day 365, so 31 December.
    if (n100 == 4) n100 = 3;
    d -= n100 * 36524;
    int64_t n4 = d / 1461;
    d %= 1461;
    int64_t n1 = d / 365;
    if (n1 == 4) n1 = 3;
    d -= n1 * 365;
    f.Year = static_cast<int>(n400 * 400 + n100 * 100 + n4 * 4 + n1 + 1);
    f.Month = 1;
    // Month lengths are subtracted until d lies inside the current month.
    while (d >= DaysInMonth(f.Year, f.Month)) {
        d -= DaysInMonth(f.Year, f.Month);
        ++f.Month;
    }
    f.Day = static_cast<int>(d) + 1;
    f.Millisecond = static_cast<int>(timeOfDay % 1000);
    f.Second = static_cast<int>(timeOfDay / 1000 % 60);
    f.Minute = static_cast<int>(timeOfDay / 60000 % 60);
    f.Hour = static_cast<int>(timeOfDay / 3600000);
    return f;
}

TkxDateTime ShiftDateTime(TkxDateTime value, int64_t minutes) {
    return FromTimeLine(ToTimeLine(value) + minutes * 60000);
}

std::string FormatDateTimeText(bool withDate, bool withTime, int fractionDigits, bool withOffset,
                               TkxDateTime value) {
    TkxDateTimeFields f = DecodeDateTime(value);
    std::string text;
    if (withDate) {
        text = FormatText("%.4d-%.2d-%.2d", f.Year, f.Month, f.Day);
        if (withTime) text += "T";
    }
    if (withTime) {
        text += FormatText("%.2d:%.2d:%.2d", f.Hour, f.Minute, f.Second);
        if (fractionDigits >= 1) {
            std::string fraction = FormatText("%.3d", f.Millisecond);
            // Digits are cut, not rounded: 456 ms with two digits gives "45". Asking for more than
            // three digits still gives three.
            if (fractionDigits < 3) fraction.resize(static_cast<size_t>(fractionDigits));
            text += "." + fraction;
        }
        if (withOffset) {
            int bias = LocalTimeBias();
            int magnitude = std::abs(bias);
            // A bias of zero or less is written with '+'; a bias of -60 becomes "+01:00".
            text += FormatText("%s%.2d:%.2d", bias <= 0 ? "+" : "-", magnitude / 60, magnitude % 60);
        } else {
            // Without withOffset the time is marked 'Z'.
            text += "Z";
        }
    }
    return text;
}

TkxDateTime ParseDateTimeText(std::string_view text, bool withZone) {
    // The fixed layout is "YYYY-MM-DDTHH:MM:SS.mmm+HH:MM", read at 1-based positions 1, 6, 9, 12,
    // 15, 18, 21, 25 and 28.
    int year = ReadInt(Field(text, 1, 4));
    int month = ReadInt(Field(text, 6, 2));
    int day = ReadInt(Field(text, 9, 2));
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    // The time is read only from texts longer than the 16 characters of "YYYY-MM-DDTHH:MM".
    if (text.size() > 16) {
        hour = ReadInt(Field(text, 12, 2));
        minute = ReadInt(Field(text, 15, 2));
        second = IntFieldOrZero(Field(text, 18, 2));
        millisecond = IntFieldOrZero(Field(text, 21, 3));
    }
    TkxDateTime date = EncodeDate(year, month, day);
    TkxDateTime result = CombineDateAndTime(date, EncodeTime(hour, minute, second, millisecond));
    if (!withZone) return result;

    int64_t shift = 0;  // minutes to add
    // A 'Z' at position 24 leaves the text at 24 characters, so no written offset is applied.
    if (text.size() > 24) {
        int64_t offset = int64_t{60} * ReadInt(Field(text, 25, 2)) + ReadInt(Field(text, 28, 2));
        // A '+' offset lies ahead of UTC, so its minutes are taken off: "+02:00" gives a shift of
        // -120.
        shift = text[23] == '+' ? -offset : offset;
    }
    // Subtracting the bias undoes the sign rule that FormatDateTimeText uses, which turns the UTC
    // time into local time.
    shift -= LocalTimeBias();
    return ShiftDateTime(result, shift);
}

TkxDateTime ParseDateTimeTextOr(std::string_view text, bool withZone, TkxDateTime defaultValue) {
    try {
        return ParseDateTimeText(text, withZone);
    } catch (const EQuiddocError&) {
        return defaultValue;
    }
}

}  // namespace quiddoc

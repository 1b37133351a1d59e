// Date-time values and their text form "YYYY-MM-DDThh:mm:ss.zzz+hh:mm".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quiddoc {

// Days since 1899-12-30 00:00; the integer part is the day, the fraction the
// time of day (0.5 is noon). Below 0 the magnitude of the fraction is the
// time of day: -1.25 is 1899-12-29 06:00.
using TkxDateTime = double;

constexpr int64_t MSecsPerDay = 86400000;

struct TkxDateTimeFields {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
};

// Gregorian date of years 1 to 9999 at midnight; raises EConvertError
// "Invalid argument to date encode" for a date that does not exist.
TkxDateTime EncodeDate(int year, int month, int day);

// Time of day as a fraction of a day; raises EConvertError
// "Invalid argument to time encode" for fields out of range.
TkxDateTime EncodeTime(int hour, int minute, int second, int millisecond);

// A date (EncodeDate) and a time of day (EncodeTime) as one value; for days
// before day 0 the time is subtracted, so it still reads as the time of day.
TkxDateTime CombineDateAndTime(TkxDateTime date, TkxDateTime time);

// Fields of value, rounded to the nearest millisecond first. Raises
// EConvertError "date-time value out of range" outside years 1 to 9999
// (and for infinities and not-a-number).
TkxDateTimeFields DecodeDateTime(TkxDateTime value);

// value moved by the given number of minutes on the time line.
TkxDateTime ShiftDateTime(TkxDateTime value, int64_t minutes);

// "YYYY-MM-DD" when withDate, "T" between the parts, "hh:mm:ss" when
// withTime, then "." and fractionDigits (1 to 3, cut, not rounded) digits of
// the milliseconds, then the local offset ("+01:00") when withOffset, else
// "Z". The value is written as it stands, with no conversion to UTC.
std::string FormatDateTimeText(bool withDate, bool withTime, int fractionDigits, bool withOffset,
                               TkxDateTime value);

// Reads the fields at fixed character positions (year 1-4, month 6-7, day
// 9-10; when longer than 16 characters hour 12-13, minute 15-16, second
// 18-19, milliseconds 21-23). With withZone the text is taken as UTC, or as
// the time of the offset at 24-29, and the result is local time.
// Raises EConvertError ("'<field>' is not a valid integer value",
// "Invalid argument to date encode", "Invalid argument to time encode").
TkxDateTime ParseDateTimeText(std::string_view text, bool withZone);

// ParseDateTimeText, or defaultValue when it fails.
TkxDateTime ParseDateTimeTextOr(std::string_view text, bool withZone, TkxDateTime defaultValue);

}  // namespace quiddoc

/*
 * Maps Windows code page numbers to the iconv converter names that the code page service tries
 * when it opens converters. A single constant table, sorted by number and checked for that order
 * at compile time, is searched by binary search. The lookup returns a view into the table itself
 * with one or two names, in the order they should be tried. Because the table has static storage,
 * the view stays valid for the life of the program.
 */
#include "platform/CodePageNames.h"

#include <algorithm>
#include <array>

namespace quiddoc {

namespace {

// One table row: a code page number and up to two iconv names to try.
struct TIconvNames {
    int32_t CodePage;
    // The first name is always set. A nullptr second name means the row has one name, so the
    // lookup returns a span of length 1.
    std::array<const char*, 2> Names;  // nullptr ends the list early
};

// Sorted by code page.
constexpr TIconvNames kIconvNames[] = {
    {37, {"CP037", "IBM037"}},
    {437, {"CP437", "IBM437"}},
    {500, {"CP500", "IBM500"}},
    {708, {"ASMO-708", "ISO-8859-6"}},
    {709, {"ASMO_449", nullptr}},
    {737, {"CP737", nullptr}},
    {775, {"CP775", "IBM775"}},
    {850, {"CP850", "IBM850"}},
    {852, {"CP852", "IBM852"}},
    {855, {"CP855", "IBM855"}},
    {857, {"CP857", "IBM857"}},
    {858, {"CP858", "IBM858"}},
    {860, {"CP860", "IBM860"}},
    {861, {"CP861", "IBM861"}},
    {862, {"CP862", "IBM862"}},
    {863, {"CP863", "IBM863"}},
    {864, {"CP864", "IBM864"}},
    {865, {"CP865", "IBM865"}},
    {866, {"CP866", "IBM866"}},
    {869, {"CP869", "IBM869"}},
    {870, {"CP870", "IBM870"}},
    {874, {"CP874", "TIS-620"}},
    {875, {"CP875", nullptr}},
    {932, {"CP932", "SHIFT_JIS"}},
    {936, {"CP936", "GBK"}},
    {949, {"CP949", "UHC"}},
    {950, {"CP950", "BIG5"}},
    {1026, {"CP1026", "IBM1026"}},
    {1047, {"CP1047", "IBM1047"}},
    {1140, {"IBM1140", "CP1140"}},
    {1141, {"IBM1141", "CP1141"}},
    {1142, {"IBM1142", "CP1142"}},
    {1143, {"IBM1143", "CP1143"}},
    {1144, {"IBM1144", "CP1144"}},
    {1145, {"IBM1145", "CP1145"}},
    {1146, {"IBM1146", "CP1146"}},
    {1147, {"IBM1147", "CP1147"}},
    {1148, {"IBM1148", "CP1148"}},
    {1149, {"IBM1149", "CP1149"}},
    {1200, {"UTF-16LE", nullptr}},
    {1201, {"UTF-16BE", nullptr}},
    {1250, {"CP1250", "WINDOWS-1250"}},
    {1251, {"CP1251", "WINDOWS-1251"}},
    {1252, {"CP1252", "WINDOWS-1252"}},
    {1253, {"CP1253", "WINDOWS-1253"}},
    {1254, {"CP1254", "WINDOWS-1254"}},
    {1255, {"CP1255", "WINDOWS-1255"}},
    {1256, {"CP1256", "WINDOWS-1256"}},
    {1257, {"CP1257", "WINDOWS-1257"}},
    {1258, {"CP1258", "WINDOWS-1258"}},
    {1361, {"CP1361", "JOHAB"}},
    {10000, {"MACINTOSH", nullptr}},
    {10007, {"CP10007", "MAC-CYRILLIC"}},
    {10017, {"MAC-UK", nullptr}},
    {10029, {"MAC-CENTRALEUROPE", nullptr}},
    {10079, {"MAC-IS", nullptr}},
    {12000, {"UTF-32LE", nullptr}},
    {12001, {"UTF-32BE", nullptr}},
    {20106, {"DIN_66003", nullptr}},
    {20107, {"SEN_850200_B", nullptr}},
    {20108, {"NS_4551-1", nullptr}},
    {20127, {"ASCII", "US-ASCII"}},
    {20261, {"T.61-8BIT", nullptr}},
    {20269, {"ISO_6937", nullptr}},
    {20273, {"IBM273", "CP273"}},
    {20277, {"IBM277", nullptr}},
    {20278, {"IBM278", "CP278"}},
    {20280, {"IBM280", "CP280"}},
    {20284, {"IBM284", "CP284"}},
    {20285, {"IBM285", "CP285"}},
    {20290, {"IBM290", "CP290"}},
    {20297, {"IBM297", "CP297"}},
    {20420, {"IBM420", "CP420"}},
    {20423, {"IBM423", "CP423"}},
    {20424, {"IBM424", "CP424"}},
    {20838, {"IBM1160", nullptr}},
    {20866, {"KOI8-R", nullptr}},
    {20871, {"IBM871", "CP871"}},
    {20880, {"IBM880", "CP880"}},
    {20905, {"IBM905", "CP905"}},
    {20932, {"EUC-JP", nullptr}},
    {20936, {"GB2312", "EUC-CN"}},
    {20949, {"EUC-KR", nullptr}},
    {21025, {"CP1025", "IBM1025"}},
    {21866, {"KOI8-U", nullptr}},
    {28591, {"ISO-8859-1", nullptr}},
    {28592, {"ISO-8859-2", nullptr}},
    {28593, {"ISO-8859-3", nullptr}},
    {28594, {"ISO-8859-4", nullptr}},
    {28595, {"ISO-8859-5", nullptr}},
    {28596, {"ISO-8859-6", nullptr}},
    {28597, {"ISO-8859-7", nullptr}},
    {28598, {"ISO-8859-8", nullptr}},
    {28599, {"ISO-8859-9", nullptr}},
    {28600, {"ISO-8859-10", nullptr}},
    {28601, {"ISO-8859-11", "TIS-620"}},
    {28603, {"ISO-8859-13", nullptr}},
    {28604, {"ISO-8859-14", nullptr}},
    {28605, {"ISO-8859-15", nullptr}},
    {28606, {"ISO-8859-16", nullptr}},
    {38598, {"ISO-8859-8", nullptr}},
    {50220, {"ISO-2022-JP", nullptr}},
    {50221, {"ISO-2022-JP", nullptr}},
    {50222, {"ISO-2022-JP", nullptr}},
    {50225, {"ISO-2022-KR", nullptr}},
    {50227, {"ISO-2022-CN", nullptr}},
    {51932, {"EUC-JP", nullptr}},
    {51936, {"EUC-CN", "GB2312"}},
    {51949, {"EUC-KR", nullptr}},
    {54936, {"GB18030", nullptr}},
    {65000, {"UTF-7", nullptr}},
    {65001, {"UTF-8", nullptr}},
};

// Requires strictly increasing numbers, with no equal neighbours, so each code page has exactly
// one row and lower_bound finds it.
constexpr bool SortedByCodePage() {
    for (size_t i = 1; i < std::size(kIconvNames); ++i)
        if (kIconvNames[i - 1].CodePage >= kIconvNames[i].CodePage) return false;
    return true;
}
// Fails the build if a row is inserted out of order or a code page appears twice.
static_assert(SortedByCodePage(), "code page rows must stay sorted");

}  // namespace

std::span<const char* const> IconvNameCandidates(int32_t codePage) noexcept {
    const auto* end = std::end(kIconvNames);
    // Finds the first row whose number is not below codePage. For 38, that is the row for 437.
    const auto* row = std::lower_bound(std::begin(kIconvNames), end, codePage,
                                       [](const TIconvNames& r, int32_t cp) { return r.CodePage < cp; });
    // A miss ends past the table, or on a row with a larger number (437 for 38), and gives an
    // empty span. The caller then treats the page as unknown.
    if (row == end || row->CodePage != codePage) return {};
    // For example, 709 gives one name and 37 gives two, tried in table order.
    const size_t n = row->Names[1] ? 2 : 1;
    return {row->Names.data(), n};
}

}  // namespace quiddoc

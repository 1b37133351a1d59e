#include "tools/EncodingChoice.h"

#include <algorithm>
#include <span>
#include <vector>

#include "platform/CodePage.h"
#include "platform/CodePageNames.h"
#include "quiddoc/text/EncodingTables.h"
#include "tools/Arguments.h"

namespace quiddoc::tool {

namespace {

constexpr int32_t kUtf16LE = 1200;
constexpr int32_t kUtf16BE = 1201;

// Names people type that neither table holds.
constexpr TCodepageInfo kExtraNames[] = {{"latin1", 28591}};

// Lower case, without "-", "_" and blanks: "UTF_8", "utf8" and "Utf-8" meet.
std::string NameKey(std::string_view name) {
    std::string key;
    for (char c : name) {
        if (c == '-' || c == '_' || c == ' ') continue;
        key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return key;
}

// Every name of a code page, the table's first; each name once by its key.
std::vector<std::string_view> NamesOf(int32_t codePage) {
    std::vector<std::string_view> names;
    std::vector<std::string> keys;
    auto add = [&](std::string_view name) {
        std::string key = NameKey(name);
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) return;
        keys.push_back(std::move(key));
        names.push_back(name);
    };
    for (const TCodepageInfo& row : CodepageTable)
        if (row.Codepage == codePage) add(row.Name);
    for (const char* name : IconvNameCandidates(codePage)) add(name);
    for (const TCodepageInfo& row : kExtraNames)
        if (row.Codepage == codePage) add(row.Name);
    return names;
}

// The code page a name stands for; the library's table decides first, as it
// does for a declaration.
std::optional<int32_t> CodePageNamed(std::string_view name) {
    const std::string key = NameKey(name);
    if (key.empty()) return std::nullopt;
    for (const TCodepageInfo& row : CodepageTable)
        if (NameKey(row.Name) == key) return row.Codepage;
    for (const TCodepageInfo& row : CodepageTable)
        for (const char* candidate : IconvNameCandidates(row.Codepage))
            if (NameKey(candidate) == key) return row.Codepage;
    for (const TCodepageInfo& row : kExtraNames)
        if (NameKey(row.Name) == key) return row.Codepage;
    return std::nullopt;
}

// Why a code page cannot be saved and read back; empty when it can.
std::string_view Unsaveable(const TEncodingChoice& choice) {
    if (choice.Encoding != teAnsi) return {};
    const TCodePageTraits& traits = CodePageTraits(choice.CodePage);
    if (!traits.Supported) return "is not available on this system";
    // A reader finds the declaration, and with it the encoding, only when
    // ASCII is written as plain bytes (or after a UTF-16 byte-order mark).
    if (!traits.AsciiTransparent) return "could not be read back";
    return {};
}

}  // namespace

std::optional<TEncodingChoice> FindEncoding(std::string_view name) {
    const std::optional<int32_t> codePage = CodePageNamed(name);
    if (!codePage) return std::nullopt;
    // The table's first name for the page reads back as this page.
    const std::string_view tableName = NamesOf(*codePage).front();
    TEncodingChoice choice{std::string(tableName), EncodingByName(tableName), *codePage};
    // Both UTF-16 forms start with a byte-order mark, which readers go by;
    // "utf-16" is the name they know.
    if (*codePage == kUtf16BE) choice.DeclaredName = NamesOf(kUtf16LE).front();
    return choice;
}

TEncodingChoice EncodingForSaving(std::string_view name) {
    const std::optional<TEncodingChoice> choice = FindEncoding(name);
    const std::string shown = "encoding '" + std::string(name) + "' ";
    if (!choice) throw EUsageError(shown + "is unknown; 'quiddoc format --list-encodings' lists the names");
    if (const std::string_view why = Unsaveable(*choice); !why.empty()) throw EUsageError(shown + std::string(why));
    return *choice;
}

std::string EncodingListText() {
    std::string text =
        "Encodings 'quiddoc format --encoding=NAME' saves in, with the names accepted for\n"
        "each (letter case, \"-\", \"_\" and blanks do not matter):\n";
    std::vector<int32_t> listed;
    for (const TCodepageInfo& row : CodepageTable) {
        if (std::find(listed.begin(), listed.end(), row.Codepage) != listed.end()) continue;
        listed.push_back(row.Codepage);
        const std::optional<TEncodingChoice> choice = FindEncoding(row.Name);
        if (!choice || choice->CodePage != row.Codepage || !Unsaveable(*choice).empty()) continue;
        std::string line = "  " + std::to_string(row.Codepage);
        line.resize(std::max<size_t>(line.size() + 1, 9), ' ');
        for (std::string_view name : NamesOf(row.Codepage)) line += std::string(name) + " ";
        line.back() = '\n';
        text += line;
    }
    return text;
}

}  // namespace quiddoc::tool

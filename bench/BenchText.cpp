/*
 * Builds the synthetic texts the benchmarks run on, the same on every run. RecordMarkup keeps
 * appending whole records until the text has reached `bytes`, so it overshoots by at most one
 * record. ProseText and EscapedProse both go through Words with the same word order and the same
 * index formula, so the two texts hold matching characters at matching places. They stay
 * word-for-word equal up to where the shorter one ends.
 */
#include "bench/BenchText.h"

#include <array>

namespace quiddoc::bench {

namespace {

constexpr std::array<const char*, 12> kWords = {"alpha", "river", "caf\xC3\xA9", "station", "golden", "window",
                                                "market", "na\xC3\xAFve", "signal", "winter", "bridge", "harbour"};
constexpr std::array<char, 5> kMarkup = {'&', '<', '>', '"', '\''};
constexpr std::array<const char*, 5> kEntities = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};

std::string Words(size_t bytes, int markupEvery, bool escaped) {
    std::string text;
    // Words stops only once the size has passed `bytes`, so the last step can add up to 7 bytes of
    // word, 6 of reference and 1 space, reaching at most bytes + 13. The 16 spare bytes therefore
    // hold the whole text without a reallocation.
    text.reserve(bytes + 16);
    for (size_t i = 0; text.size() < bytes; ++i) {
        text += kWords[i % kWords.size()];
        // i = 0 always qualifies, so the first word carries markup whenever markupEvery > 0. With
        // markupEvery = 10, word 10 gives 10 / 3 = 3, which picks '"' or "&quot;". With
        // markupEvery = 1, each character repeats over three words in a row.
        if (markupEvery > 0 && i % static_cast<size_t>(markupEvery) == 0) {
            if (escaped) text += kEntities[(i / 3) % kEntities.size()];
            else text += kMarkup[(i / 3) % kMarkup.size()];
        }
        text += ' ';
    }
    return text;
}

}  // namespace

std::string RecordMarkup(size_t bytes, bool crlf) {
    const std::string eol = crlf ? "\r\n" : "\n";
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    text += eol;
    text += "<catalog>";
    text += eol;
    // n = 0 matches both tests below, so the first record has both the comment and the CDATA
    // section. After that, every 4th record gets the comment and every 5th the CDATA.
    for (int n = 0; text.size() < bytes; ++n) {
        const std::string id = std::to_string(n);
        text += "  <record id=\"r" + id + "\" type=\"book\" lang=\"en\" available=\"true\">" + eol;
        text += "    <title>The river &amp; the bridge, part " + id + "</title>" + eol;
        text += "    <author>Gambardella, Matthew caf\xC3\xA9</author>" + eol;
        text += "    <price currency=\"EUR\">44.95</price>" + eol;
        if (n % 4 == 0) text += "    <!-- reviewed -->" + eol;
        if (n % 5 == 0) text += "    <raw><![CDATA[a < b && c > d]]></raw>" + eol;
        text += "  </record>" + eol;
    }
    text += "</catalog>";
    text += eol;
    return text;
}

std::string ProseText(size_t bytes, int markupEvery) { return Words(bytes, markupEvery, false); }

// The entity table lines up index for index with kMarkup, so resolving this text gives ProseText's
// words back. Each reference is longer than its character, so this text reaches `bytes` in fewer
// words.
std::string EscapedProse(size_t bytes, int markupEvery) { return Words(bytes, markupEvery, true); }

}  // namespace quiddoc::bench

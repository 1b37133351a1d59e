#include "support/DocumentGenerator.h"

#include <array>
#include <string_view>

namespace quiddoc::testing {

namespace {

// splitmix64: small, and the same sequence on every platform (unlike the
// standard distributions).
class TSeededRandom {
public:
    explicit TSeededRandom(uint64_t seed) : state_(seed) {}

    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 to n - 1.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    bool Percent(int chance) { return Below(100) < chance; }
    template <size_t N>
    std::string_view Pick(const std::array<std::string_view, N>& items) {
        return items[static_cast<size_t>(Below(static_cast<int>(N)))];
    }

private:
    uint64_t state_;
};

constexpr std::array<std::string_view, 7> kWords = {"alpha", "beta", "x", "42", "Zeta", "ok", "q.e.d"};
constexpr std::array<std::string_view, 6> kBlanks = {" ", "  ", "\t", "\n", "\n  ", " \n"};
constexpr std::array<std::string_view, 8> kEntityRefs = {"&amp;", "&lt;",     "&gt;",     "&quot;",
                                                         "&apos;", "&#65;", "&#x4E00;", "&ref;"};
constexpr std::array<std::string_view, 14> kPunctuation = {">", "'", "\"", "=", "/", "?", "!",
                                                           "]", "-", "(", ")", ";", "#", "%"};
// Bytes that markup-free contexts (comments, CDATA, instructions) may hold raw.
constexpr std::array<std::string_view, 4> kRawMarkup = {"<", "&", "<b>", "a<b&c"};
constexpr std::array<std::string_view, 8> kNonAscii = {"\u00e9", "\u00df", "\u20ac", "\u4e00",
                                                       "\u03a9", "\U0001F600", "\U0001D11E", "\U0010FFFD"};
constexpr std::array<std::string_view, 4> kNonAsciiNameChars = {"\u00e9", "\u00f1", "\u540d", "\u03b2"};
// Blanks kept as they are between declarations of an internal subset (a
// single space is not among them: the reader drops it).
constexpr std::array<std::string_view, 5> kSubsetSeparators = {"", "\n", "\n  ", "  ", "\t"};
// Blanks between attributes other than the single space, kept as read.
constexpr std::array<std::string_view, 5> kKeptTagBlanks = {"  ", "\t", "\n", "\n\t", " \n  "};

// The rules of one kind of text.
struct TTextRules {
    std::string_view ForbiddenChars;  // never in the text
    std::string_view ForbiddenRun;    // never in the text (empty: none)
    bool Entities = false;            // entity and character references
    bool RawMarkup = false;           // raw "<" and "&"
};

class TGenerator {
public:
    TGenerator(uint64_t seed, const TDocumentShape& shape) : random_(seed), shape_(shape) {}

    std::string Document() {
        const std::string rootName = Name();
        if (shape_.WithProlog) Prolog();
        if (shape_.WithDocType && random_.Percent(60)) {
            DocType(rootName);
            if (random_.Percent(50)) out_ += "\n";
        }
        Element(rootName, 0);
        if (shape_.WithProlog) Epilog();
        return std::move(out_);
    }

private:
    std::string Name() {
        static constexpr std::string_view kFirst = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_";
        static constexpr std::string_view kRest = "abcdefghijklmnopqrstuvwxyz0123456789-._:";
        std::string name(1, kFirst[static_cast<size_t>(random_.Below(static_cast<int>(kFirst.size())))]);
        for (int i = random_.Below(8); i > 0; --i)
            name += kRest[static_cast<size_t>(random_.Below(static_cast<int>(kRest.size())))];
        if (shape_.WithNonAscii && random_.Percent(10)) name += random_.Pick(kNonAsciiNameChars);
        return name;
    }

    // Up to maxPieces pieces (at least one) that keep the rules.
    std::string Text(int maxPieces, const TTextRules& rules) {
        std::string text;
        for (int pieces = 1 + random_.Below(maxPieces); pieces > 0;) {
            const std::string_view piece = Piece(rules);
            if (piece.find_first_of(rules.ForbiddenChars) != std::string_view::npos) continue;
            const size_t before = text.size();
            text += piece;
            if (!rules.ForbiddenRun.empty() &&
                text.find(rules.ForbiddenRun, before >= rules.ForbiddenRun.size() ? before - rules.ForbiddenRun.size() : 0) !=
                    std::string::npos) {
                text.resize(before);
                continue;
            }
            --pieces;
        }
        return text;
    }

    std::string_view Piece(const TTextRules& rules) {
        const int roll = random_.Below(100);
        if (roll < 35) return random_.Pick(kWords);
        if (roll < 55) return random_.Pick(kBlanks);
        if (roll < 65 && rules.Entities) return random_.Pick(kEntityRefs);
        if (roll < 72 && rules.RawMarkup) return random_.Pick(kRawMarkup);
        if (roll < 85 || !shape_.WithNonAscii) return random_.Pick(kPunctuation);
        return random_.Pick(kNonAscii);
    }

    // A text of the top level, stored escaped on reading: no markup characters.
    std::string TopLevelText() { return Text(3, {"<>&'\"", "", false, false}); }

    void Comment() {
        std::string text = Text(5, {"", "--", true, true});
        if (!text.empty() && text.back() == '-') text += 'x';  // "--->" would end the comment early
        out_ += "<!--" + text + "-->";
    }

    void CData() { out_ += "<![CDATA[" + Text(5, {"", "]]>", true, true}) + "]]>"; }

    // Instructions are written with their predefined entities resolved, so
    // their data holds no reference ("&" followed by ";").
    void Instruction() {
        out_ += "<?pi-" + Name();
        if (random_.Percent(70)) out_ += " " + Text(4, {"?;", "", false, true});
        out_ += "?>";
    }

    void Attribute() {
        const char quote = random_.Percent(75) ? '"' : '\'';
        const char forbidden[] = {'<', quote, '\0'};
        out_ += Name() + "=" + quote + (random_.Percent(15) ? std::string() : Text(4, {forbidden, "", true, false})) +
                quote;
    }

    // Attributes after an element or declaration name: each after a single
    // space or after blanks kept as read.
    void Attributes(int count) {
        for (int i = 0; i < count; ++i) {
            out_ += random_.Percent(80) ? std::string_view(" ") : random_.Pick(kKeptTagBlanks);
            Attribute();
        }
    }

    void Element(const std::string& name, int depth) {
        out_ += "<" + name;
        Attributes(random_.Percent(40) ? 0 : 1 + random_.Below(3));
        // Blanks before the tag's end survive unless they are a single space.
        if (random_.Percent(10)) out_ += random_.Pick(kKeptTagBlanks);
        if (random_.Percent(25)) {
            out_ += random_.Percent(50) ? "/>" : "></" + name + ">";
            return;
        }
        out_ += ">";
        for (int children = 1 + random_.Below(shape_.MaxChildren); children > 0; --children) {
            const int roll = random_.Below(100);
            if (roll < 30 && depth < shape_.MaxDepth && elementBudget_ > 0) {
                --elementBudget_;
                Element(Name(), depth + 1);
            } else if (roll < 40) {
                Comment();
            } else if (roll < 50) {
                CData();
            } else if (roll < 56) {
                Instruction();
            } else {
                out_ += Text(5, {"<", "", true, false});
            }
        }
        out_ += "</" + name + ">";
    }

    void Declaration() {
        static constexpr std::array<std::string_view, 5> kDeclarations = {
            R"(<?xml version="1.0" encoding="utf-8"?>)", R"(<?xml version="1.0"?>)",
            R"(<?xml version='1.0' encoding='UTF-8' standalone="yes"?>)", "<?xml version=\"1.0\"  encoding=\"utf-8\"?>",
            "<?xml\tversion=\"1.1\"\n encoding=\"Utf-8\"?>"};
        // Always followed by a line break: the declaration's written form ends with one.
        out_ += random_.Pick(kDeclarations);
        out_ += "\n";
    }

    // The reader drops a line break right after a style-sheet instruction,
    // which the writer adds back only when indenting: markup follows directly.
    void StyleSheet() {
        out_ += "<?xml-stylesheet";
        Attributes(1 + random_.Below(2));
        out_ += "?>";
    }

    void Prolog() {
        // A declaration naming UTF-8 comes first when there is one: without it,
        // a source starting with "<?xm" is read and saved as ANSI text.
        const bool withDeclaration = random_.Percent(70);
        if (withDeclaration) Declaration();
        bool markupNext = false;
        for (int items = random_.Below(4); items > 0; --items) {
            const int roll = random_.Below(100);
            if (roll < 30 && !markupNext) {
                out_ += TopLevelText();
                continue;
            }
            markupNext = false;
            if (roll < 55) {
                Comment();
            } else if (roll < 75 || !withDeclaration) {
                Instruction();
            } else {
                StyleSheet();
                markupNext = true;
            }
        }
        if (!markupNext && random_.Percent(50)) out_ += "\n";
    }

    void Epilog() {
        for (int items = random_.Below(3); items > 0; --items) {
            const int roll = random_.Below(100);
            if (roll < 40)
                out_ += TopLevelText();
            else if (roll < 70)
                Comment();
            else
                Instruction();
        }
    }

    std::string QuotedLiteral(std::string_view forbidden) {
        const char quote = random_.Percent(70) ? '"' : '\'';
        std::string rules(forbidden);
        rules += quote;
        return quote + Text(3, {rules, "", true, false}) + quote;
    }

    void DocType(const std::string& rootName) {
        out_ += "<!DOCTYPE " + rootName;
        switch (random_.Below(3)) {
            case 1: out_ += " SYSTEM " + QuotedLiteral("<\n\t"); break;
            case 2: out_ += " PUBLIC " + QuotedLiteral("<\n\t") + " " + QuotedLiteral("<\n\t"); break;
            default: break;
        }
        out_ += " ";
        if (random_.Percent(60)) {
            out_ += "[";
            for (int items = 1 + random_.Below(4); items > 0; --items) {
                out_ += random_.Pick(kSubsetSeparators);
                SubsetItem();
            }
            out_ += random_.Pick(kSubsetSeparators);
            out_ += "]";
        }
        out_ += ">";
    }

    void SubsetItem() {
        const std::string name = Name();
        switch (random_.Below(6)) {
            case 0: {
                static constexpr std::array<std::string_view, 4> kModels = {"(#PCDATA)", "EMPTY", "ANY",
                                                                            "(a|b)*"};
                out_ += "<!ELEMENT " + name + " " + std::string(random_.Pick(kModels)) + ">";
                break;
            }
            case 1: {
                static constexpr std::array<std::string_view, 4> kDefinitions = {
                    " CDATA #IMPLIED", " ID #REQUIRED", " (yes|no) \"no\"", " CDATA 'v w' "};
                out_ += "<!ATTLIST " + name + " " + Name() + std::string(random_.Pick(kDefinitions)) + ">";
                break;
            }
            case 2: out_ += "<!ENTITY " + name + " " + QuotedLiteral("<") + ">"; break;
            case 3: out_ += "<!NOTATION " + name + " SYSTEM \"" + Name() + "\">"; break;
            case 4: Comment(); break;
            default: Instruction(); break;
        }
    }

    TSeededRandom random_;
    const TDocumentShape& shape_;
    std::string out_;
    int elementBudget_ = 150;
};

}  // namespace

std::string GenerateXmlDocument(uint64_t seed, const TDocumentShape& shape) {
    return TGenerator(seed, shape).Document();
}

}  // namespace quiddoc::testing

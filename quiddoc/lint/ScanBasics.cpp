// The pieces every part of the well-formedness scan uses: the cursor,
// tokens and names, quoted literals, references and the character check.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

#include "quiddoc/lint/WellFormedScan.h"
#include "quiddoc/lint/XmlCharClasses.h"

namespace quiddoc {

namespace {

// A text that is not XML at all (a binary file, say) would draw a violation
// every few bytes; the list stops growing here.
constexpr size_t kMaxViolations = 1000;

// These characters end a token in TakeToken: blanks, markup punctuation and content-model
// operators.
bool IsDelimiter(char c) {
    return std::string_view(" \t\n\r<>/=?\"'&;[]()|,%*+!#").find(c) != std::string_view::npos;
}

}  // namespace

// Built by appending: gcc 12 warns falsely (-Wrestrict) on "\"" + std::string(...).
std::string QuotedText(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

std::vector<TkxWellFormednessViolation> FindWellFormednessViolations(std::string_view text,
                                                                    std::optional<TkxTextEncoding> settledEncoding) {
    std::vector<TkxWellFormednessViolation> violations;
    // The scan fills violations in place, so the vector holds the results once Run returns.
    TkxWellFormedScan scan(text, violations);
    scan.SettledEncoding = settledEncoding;
    scan.Run();
    return violations;
}

void TkxWellFormedScan::Run() {
    ScanXmlDeclaration();
    CheckCharacters();
    ScanDocument();
    // The character check ran over the whole text first.
    std::stable_sort(out_.begin(), out_.end(),
                     [](const TkxWellFormednessViolation& a, const TkxWellFormednessViolation& b) {
                         // The sort is stable, so violations at one offset keep the order in which
                         // they were reported.
                         return a.Offset < b.Offset;
                     });
}

void TkxWellFormedScan::Report(size_t at, const char* rule, std::string text) {
    // After kMaxViolations entries, one closing note is added, making 1001, and every later report
    // is dropped.
    if (out_.size() > kMaxViolations) return;
    if (out_.size() == kMaxViolations) {
        out_.push_back({static_cast<int64_t>(at), "document", "more violations follow; the first ones are listed"});
        return;
    }
    out_.push_back({static_cast<int64_t>(at), rule, std::move(text)});
}

void TkxWellFormedScan::CheckCharacters() {
    for (size_t at = 0; at < text_.size();) {
        const unsigned char byte = static_cast<unsigned char>(text_[at]);
        // Bytes 0x20 to 0x7F are passed without decoding; everything else, including tab, CR and
        // LF, goes through DecodeXmlChar.
        if (byte >= 0x20 && byte < 0x80) {
            ++at;
            continue;
        }
        const TkxDecodedChar c = DecodeXmlChar(text_, at);
        if (!c.Valid) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(byte));
            Report(at, "Char", std::string("byte ") + hex + " is not UTF-8 (nor of the declared encoding)");
        } else if (xml11_ ? !IsXml11Char(c.Code) || IsXml11RestrictedChar(c.Code) : !IsXmlChar(c.Code)) {
            Report(at, "WFC: Legal Character",
                   "character " + CodePointName(c.Code) + " is not allowed in XML" +
                       (xml11_ && IsXml11Char(c.Code) ? " 1.1 but as a character reference" : ""));
        }
        // The decoded length sets the step, so a multi-byte character is checked once.
        at += c.Length;
    }
}

bool TkxWellFormedScan::Take(std::string_view s) {
    if (!LooksAt(s)) return false;
    pos_ += s.size();
    return true;
}

size_t TkxWellFormedScan::SkipBlanks() {
    const size_t start = pos_;
    while (!AtEnd() && IsXmlBlank(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    return pos_ - start;
}

void TkxWellFormedScan::RequireBlanks(const char* rule, const char* where) {
    // Before ">" something is missing, which what follows reports.
    if (SkipBlanks() == 0 && !AtEnd() && Peek() != '>' && Peek() != '%')
        Report(pos_, rule, std::string("white space required ") + where);
}

std::string_view TkxWellFormedScan::TakeToken() {
    const size_t start = pos_;
    while (!AtEnd() && !IsDelimiter(text_[pos_])) ++pos_;
    // The token is empty when the cursor already sits on a delimiter or at the end.
    return text_.substr(start, pos_ - start);
}

bool TkxWellFormedScan::IsName(std::string_view token, bool nmtoken) const {
    if (token.empty()) return false;
    for (size_t at = 0; at < token.size();) {
        const TkxDecodedChar c = DecodeXmlChar(token, at);
        // Bytes that are no character were reported by the character check.
        const bool fits = !c.Valid || !IsXmlChar(c.Code) ||
                          (at == 0 && !nmtoken ? IsNameStartChar(c.Code) : IsNameChar(c.Code));
        if (!fits) return false;
        at += c.Length;
    }
    return true;
}

std::string_view TkxWellFormedScan::TakeName(const char* rule, const char* what) {
    const size_t at = pos_;
    const std::string_view token = TakeToken();
    // Inside the subset, an empty token at "%" means a parameter-entity reference stands where a
    // name belongs.
    if (token.empty() && inSubset_ && Peek() == '%') {
        Report(at, "WFC: PEs in Internal Subset", "parameter-entity reference inside a markup declaration");
    } else if (token.empty()) {
        const std::string found = AtEnd() ? std::string("the end of the document") : QuotedText(text_.substr(pos_, 1));
        Report(at, rule, std::string(what) + " expected, found " + found);
    } else if (!IsName(token)) {
        Report(at, "Name", QuotedText(token) + " is not a valid " + what);
    }
    // The token is returned even after a report, so callers carry on with it.
    return token;
}

bool TkxWellFormedScan::TakeQuoted(std::string_view& value, const char* rule, const char* what) {
    const char quote = Peek();
    if (quote != '"' && quote != '\'') {
        Report(pos_, rule, std::string(what) + " must be quoted");
        return false;
    }
    const size_t start = pos_ + 1;
    // The literal ends at the next matching quote, so the other kind of quote may appear inside
    // it.
    const size_t end = text_.find(quote, start);
    if (end == std::string_view::npos) {
        // Without a closing quote, the rest of the text would be misread, so the scan stops here.
        ReportUnclosed(pos_, rule, std::string(what) + " has no closing quote");
        return false;
    }
    value = text_.substr(start, end - start);
    pos_ = end + 1;
    return true;
}

void TkxWellFormedScan::ReportUnclosed(size_t at, const char* rule, std::string text) {
    Report(at, rule, std::move(text));
    // truncated_ records that the scan stopped early; moving pos_ to the end makes every loop
    // finish.
    truncated_ = true;
    pos_ = text_.size();
}

std::string TkxWellFormedScan::MarkupAt(size_t at) const {
    // At most 9 bytes are shown, fewer near the end of the text.
    return QuotedText(text_.substr(at, std::min<size_t>(9, text_.size() - at)));
}

void TkxWellFormedScan::SkipPast(std::string_view terminator) {
    const size_t end = text_.find(terminator, pos_);
    // A missing terminator moves the cursor to the end instead of leaving it in place.
    pos_ = end == std::string_view::npos ? text_.size() : end + terminator.size();
}

void TkxWellFormedScan::ScanReference(TReferencePlace place) {
    const size_t at = pos_;
    ++pos_;  // "&"
    if (Take("#")) {
        const bool hex = Take("x");
        const size_t start = pos_;
        while (!AtEnd() && std::isxdigit(static_cast<unsigned char>(Peek())) && (hex || std::isdigit(Peek()))) ++pos_;
        const std::string_view digits = text_.substr(start, pos_ - start);
        if (digits.empty() || !Take(";")) {
            Report(at, "CharRef", "malformed character reference (&#N; or &#xH; expected)");
            return;
        }
        CheckCharReference(at, digits, hex);
        return;
    }
    const std::string_view name = TakeToken();
    if (name.empty() || !Take(";")) {
        Report(at, "Reference", "\"&\" does not start a reference (write &amp;)");
        // Resuming just after the "&" lets the text that follows be scanned normally.
        pos_ = at + 1;
        return;
    }
    if (!IsName(name)) {
        // pos_ is already past the ";", so the scan goes on after the reference; the name is
        // reported from its first byte.
        Report(at + 1, "Name", QuotedText(name) + " is not a valid entity name");
        return;
    }
    CheckEntityReference(at, name, place);
}

void TkxWellFormedScan::CheckCharReference(size_t at, std::string_view digits, bool hex) {
    uint32_t value = 0;
    // A value too large for uint32_t fails to parse and counts as not allowed.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
    const bool fits = error == std::errc() && end == digits.data() + digits.size() &&
                      (xml11_ ? IsXml11Char(value) : IsXmlChar(value));
    if (!fits)
        Report(at, "WFC: Legal Character",
               "character reference &#" + std::string(hex ? "x" : "") + std::string(digits) + "; is not a character XML allows");
}

void TkxWellFormedScan::CheckEntityReference(size_t at, std::string_view name, TReferencePlace place) {
    // References inside an entity value are not checked here, and the five predefined names need
    // no declaration.
    if (place == TReferencePlace::EntityValue || TkxEntityTable::IsPredefined(name)) return;
    const TkxDeclaredEntity* entity = entities_->Find(name);
    if (!entity) {
        // Whether an undeclared name is a fault depends on EntityDeclarationsRequired.
        if (EntityDeclarationsRequired())
            Report(at, "WFC: Entity Declared", "entity " + QuotedText(name) + " is not declared (before this use)");
        return;
    }
    if (entity->Unparsed) {
        Report(at, "WFC: Parsed Entity", "unparsed entity " + QuotedText(name) + " cannot be referred to here");
        return;
    }
    if (place == TReferencePlace::AttributeValue) {
        // What the reference expands to, directly or through other entities.
        std::string_view culprit;
        bool external = false;
        // Each visit overwrites culprit and external, so when AnyReached answers true they
        // describe the entity that stopped the walk.
        const bool faulty = entities_->AnyReached(name, [&](std::string_view reached, const TkxDeclaredEntity& e) {
            culprit = reached;
            external = e.External;
            return e.External || e.Replacement.find('<') != std::string::npos;
        });
        // The walk stops at the first entity that is external or holds "<"; which kind it was
        // decides the rule reported.
        if (faulty && external) {
            Report(at, "WFC: No External Entity References",
                   "external entity " + QuotedText(culprit) + " in an attribute value");
            return;
        }
        if (faulty) {
            Report(at, "WFC: No < in Attribute Values",
                   "entity " + QuotedText(culprit) + " puts \"<\" into an attribute value");
            return;
        }
    }
    // Reached only when no attribute-value rule fired.
    if (entities_->IsRecursive(name)) {
        Report(at, "WFC: No Recursion", "entity " + QuotedText(name) + " refers to itself");
        return;
    }
    // Only internal entities used in content have their replacement text scanned.
    if (place == TReferencePlace::Content && !entity->External) CheckReplacement(at, name, entity->Replacement, false);
}

void TkxWellFormedScan::CheckReplacement(size_t at, std::string_view name, const std::string& text, bool parameter) {
    // Chains of entities deeper than this are checked down to here.
    constexpr size_t kMaxReplacementDepth = 16;
    // The prefix keeps a parameter entity and a general entity of the same name apart.
    std::string key(parameter ? "%" : "&");
    key += name;
    // Names already checked are remembered, so an entity used many times is scanned once; the
    // depth limit bounds chains of nested replacements.
    if (replacementDepth_ >= kMaxReplacementDepth ||
        std::find(checkedReplacements_.begin(), checkedReplacements_.end(), key) != checkedReplacements_.end())
        return;
    checkedReplacements_.push_back(key);
    std::vector<TkxWellFormednessViolation> inner;
    ScanReplacement(*this, text, parameter, inner);
    // Offsets in inner refer to the replacement text, so only the first violation is reported,
    // placed at the reference.
    if (!inner.empty())
        Report(at, inner[0].Rule.c_str(),
               "in the replacement text of " + QuotedText(key + ";") + ": " + inner[0].Text);
}

void TkxWellFormedScan::ScanReplacement(TkxWellFormedScan& parent, std::string_view text, bool parameter,
                                        std::vector<TkxWellFormednessViolation>& out) {
    // The child scan inherits the parent's declaration settings and entity tables, so references
    // inside the replacement resolve as they would at the point of use.
    TkxWellFormedScan scan(text, out);
    scan.standalone_ = parent.standalone_;
    scan.xml11_ = parent.xml11_;
    scan.externalSubset_ = parent.externalSubset_;
    scan.parameterReferenced_ = parent.parameterReferenced_;
    scan.externalParameterReferenced_ = parent.externalParameterReferenced_;
    scan.entities_ = parent.entities_;
    scan.parameterEntities_ = parent.parameterEntities_;
    scan.checkedReplacements_ = parent.checkedReplacements_;
    scan.replacement_ = true;
    // The depth grows by one per level of nesting, and CheckReplacement compares it with its
    // limit.
    scan.replacementDepth_ = parent.replacementDepth_ + 1;
    scan.inSubset_ = parameter;
    // Parameter-entity text is read as subset declarations, general-entity text as content.
    if (parameter) scan.ScanInternalSubset();
    else scan.ScanContent();
}

void TkxWellFormedScan::CheckAttributeValue(size_t at, std::string_view value) {
    // pos_ is borrowed so that ScanReference can run inside the value, and it is put back
    // afterwards.
    const size_t resume = pos_;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '<') {
            Report(at + i, "WFC: No < in Attribute Values", "\"<\" in an attribute value (write &lt;)");
        } else if (value[i] == '&') {
            pos_ = at + i;
            ScanReference(TReferencePlace::AttributeValue);
            // Example: for value "a&amp;b" at 100, i is 1 and pos_ becomes 101; ScanReference
            // stops at 106, so i becomes 5 and the loop resumes at 'b'.
            i = pos_ - at - 1;
        }
    }
    pos_ = resume;
}

}  // namespace quiddoc

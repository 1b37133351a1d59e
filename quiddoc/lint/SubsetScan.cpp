// The document type declaration and the declarations of its internal subset.
#include <charconv>

#include "quiddoc/lint/WellFormedScan.h"
#include "quiddoc/lint/XmlCharClasses.h"

namespace quiddoc {

namespace {

// Content models nest no deeper in any real document; a deeper one is
// skipped unchecked rather than recursed into.
constexpr size_t kMaxModelDepth = 256;

// Longer keywords precede their prefixes (IDREFS, IDREF, ID; ENTITIES after ENTITY, which is no
// prefix of it; NMTOKENS, NMTOKEN), so the first one Take accepts is the whole keyword rather than
// its start.
constexpr std::string_view kAttributeTypes[] = {"CDATA",  "IDREFS",   "IDREF",    "ID",      "ENTITY",
                                                "ENTITIES", "NMTOKENS", "NMTOKEN"};

// The code point a character reference names (digits checked by the caller).
uint32_t CharReferenceValue(std::string_view digits, bool hex) {
    uint32_t value = 0;
    // from_chars reads the digits in base 16 or 10 with no prefix, e.g. "41" with hex gives 0x41;
    // on an error such as overflow the result is 0.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
    return error == std::errc() ? value : 0;
}

// Encodes one code point as 1 to 4 UTF-8 bytes chosen by its magnitude, e.g. 0xE9 gives 0xC3 0xA9
// and 0x20AC gives 0xE2 0x82 0xAC.
void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

// Runs after "<!DOCTYPE" was taken. The external identifier is optional, and when present it sets
// externalSubset_, which stops ScanParameterReference from reporting undeclared names.
void TkxWellFormedScan::ScanDocType() {
    seenDocType_ = true;
    RequireBlanks("doctypedecl", "after <!DOCTYPE");
    TakeName("doctypedecl", "document type name");
    const size_t blanks = SkipBlanks();
    if (LooksAt("SYSTEM") || LooksAt("PUBLIC")) {
        if (blanks == 0) Report(pos_, "doctypedecl", "white space required before the external identifier");
        ScanExternalId(false);
        externalSubset_ = true;
        SkipBlanks();
    }
    if (Take("[")) {
        // inSubset_ is set only while the bracketed subset is scanned and is cleared before the
        // closing ">" is checked.
        inSubset_ = true;
        ScanInternalSubset();
        inSubset_ = false;
        SkipBlanks();
    }
    ScanDeclarationEnd("doctypedecl");
}

// publicIdOnlyAllowed is true only for notation declarations, where PUBLIC may stand without a
// following system literal.
void TkxWellFormedScan::ScanExternalId(bool publicIdOnlyAllowed) {
    std::string_view literal;
    if (Take("SYSTEM")) {
        RequireBlanks("ExternalID", "after SYSTEM");
        TakeQuoted(literal, "SystemLiteral", "a system identifier");
        return;
    }
    if (!Take("PUBLIC")) {
        Report(pos_, "ExternalID", "SYSTEM or PUBLIC expected");
        return;
    }
    RequireBlanks("ExternalID", "after PUBLIC");
    // The cursor is on the opening quote, so the literal's first byte is one further on, and
    // offsets of bad characters count from there.
    const size_t at = pos_ + 1;
    if (TakeQuoted(literal, "PubidLiteral", "a public identifier")) {
        for (size_t i = 0; i < literal.size(); ++i)
            if (!IsPubidChar(static_cast<unsigned char>(literal[i]))) {
                Report(at + i, "PubidLiteral",
                       "character " + QuotedText(literal.substr(i, 1)) + " is not allowed in a public identifier");
                // Only the first character outside the public-identifier set is reported.
                break;
            }
    }
    // Blanks are skipped first, so a system literal glued to the public one is still taken while
    // the missing white space is reported.
    const size_t blanks = SkipBlanks();
    if (Peek() == '"' || Peek() == '\'') {
        if (blanks == 0) Report(pos_, "ExternalID", "white space required before the system identifier");
        TakeQuoted(literal, "SystemLiteral", "a system identifier");
    } else if (!publicIdOnlyAllowed) {
        Report(pos_, "ExternalID", "a system identifier must follow the public identifier");
    }
}

// Loops until the text ends or a "]" closes the subset, dispatching each declaration by its
// opening keyword. The same loop scans a parameter entity's replacement text, where replacement_
// is set and running out of text is the normal end.
void TkxWellFormedScan::ScanInternalSubset() {
    for (;;) {
        SkipBlanks();
        if (AtEnd()) {
            if (!replacement_) ReportUnclosed(pos_, "doctypedecl", "internal subset not closed by \"]\"");
            return;
        }
        const size_t at = pos_;
        if (Take("]")) {
            // In a replacement text "]" cannot close the subset, so it is reported and scanning
            // goes on.
            if (!replacement_) return;
            Report(at, "markupdecl", "\"]\" in a parameter entity's replacement text");
            continue;
        }
        if (Take("<!--")) ScanComment();
        else if (Take("<?")) ScanInstruction();
        else if (Take("<!ENTITY")) ScanEntityDeclaration();
        else if (Take("<!ELEMENT")) ScanElementDeclaration();
        else if (Take("<!ATTLIST")) ScanAttlistDeclaration();
        else if (Take("<!NOTATION")) ScanNotationDeclaration();
        else if (Take("%")) {
            // A name without ";" is reported but not looked up.
            const std::string_view name = TakeName("PEReference", "parameter-entity name");
            if (!Take(";")) Report(at, "PEReference", "parameter-entity reference not closed by \";\"");
            else ScanParameterReference(at, name);
        } else if (LooksAt("<![")) {
            Report(at, "intSubset", "conditional sections are not allowed in the internal subset");
            SkipPast("]]>");
        } else {
            Report(at, "markupdecl", "unexpected " + QuotedText(text_.substr(at, 1)) + " in the internal subset");
            // Drops the broken declaration by moving past the next ">", but stops in front of a
            // "]" so the loop still sees the subset close.
            const size_t end = text_.find_first_of(">]", pos_ + 1);
            pos_ = end == std::string_view::npos ? text_.size() : text_[end] == '>' ? end + 1 : end;
        }
    }
}

void TkxWellFormedScan::ScanParameterReference(size_t at, std::string_view name) {
    // This flag feeds EntityDeclarationsRequired.
    parameterReferenced_ = true;
    const TkxDeclaredEntity* entity = parameterEntities_->Find(name);
    if (!entity) {
        // Only an external subset or an external parameter entity read
        // before could have declared it.
        if (!externalSubset_ && !externalParameterReferenced_ && !standalone_)
            Report(at, "WFC: Entity Declared", "parameter entity " + QuotedText(name) + " is not declared (before this use)");
        return;
    }
    // An external entity's text cannot be scanned here. Its use alone suppresses later
    // undeclared-name reports.
    if (entity->External) {
        externalParameterReferenced_ = true;
        return;
    }
    // An internal entity's replacement text is scanned as markup declarations, which is why
    // parameter is true.
    CheckReplacement(at, name, entity->Replacement, true);
}

// Ends a markup declaration at its ">". On anything else it reports once and moves past the next
// ">" (or to the end), so the subset loop restarts at a fresh declaration.
void TkxWellFormedScan::ScanDeclarationEnd(const char* rule) {
    SkipBlanks();
    // A text cut short ends mid-declaration through no fault of the declaration, so nothing is
    // reported.
    if (AtEnd() && truncated_) return;
    if (Take(">")) return;
    if (Peek() == '%')
        Report(pos_, "WFC: PEs in Internal Subset", "parameter-entity reference inside a markup declaration");
    else
        Report(pos_, rule, AtEnd() ? std::string("declaration not closed by \">\"")
                                   : "unexpected " + QuotedText(text_.substr(pos_, 1)) + " in the declaration");
    const size_t end = text_.find('>', pos_);
    pos_ = end == std::string_view::npos ? text_.size() : end + 1;
}

// Builds the replacement text of a literal entity value. Character references become their UTF-8
// bytes, general entity references stay as written, and every other byte is copied. pos_ is
// borrowed to point ScanReference at each "&" and is restored afterwards, because the cursor
// already stands past the closing quote.
std::string TkxWellFormedScan::ScanEntityValue(std::string_view value, size_t at) {
    std::string replacement;
    replacement.reserve(value.size());
    const size_t resume = pos_;
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '%') {
            // "%" is reported but still copied into the replacement text.
            Report(at + i, "WFC: PEs in Internal Subset", "parameter-entity reference inside an entity value");
        } else if (c == '&') {
            pos_ = at + i;
            const size_t before = out_.size();
            ScanReference(TReferencePlace::EntityValue);
            const std::string_view reference = text_.substr(at + i, pos_ - at - i);
            // A character reference is expanded only when ScanReference added no violation. For
            // example, "&#x41;" drops "&#x" and ";" to leave the digits "41" and appends 'A'.
            if (out_.size() == before && reference.starts_with("&#")) {
                const bool hex = reference.starts_with("&#x");
                AppendUtf8(replacement, CharReferenceValue(reference.substr(hex ? 3 : 2, reference.size() - (hex ? 4 : 3)), hex));
            } else {
                replacement += reference;
            }
            // Resumes at the first byte after the reference. With value "a&#65;b" at offset 10,
            // pos_ ends at 16, i becomes 5, and the loop's increment moves on to 'b' at 6.
            i = pos_ - at - 1;
            continue;
        }
        replacement += c;
    }
    pos_ = resume;
    return replacement;
}

// Declares a general entity, or a parameter entity after "%". It takes either a literal value,
// whose replacement text is built now, or an external identifier, optionally unparsed through
// NDATA.
void TkxWellFormedScan::ScanEntityDeclaration() {
    RequireBlanks("EntityDecl", "after <!ENTITY");
    const bool parameter = Take("%");
    if (parameter) RequireBlanks("PEDecl", "after %");
    const std::string_view name = TakeName("EntityDecl", "entity name");
    RequireBlanks("EntityDecl", "after the entity name");
    TkxDeclaredEntity entity;
    if (Peek() == '"' || Peek() == '\'') {
        const size_t at = pos_ + 1;
        std::string_view value;
        if (TakeQuoted(value, "EntityValue", "an entity value")) entity.Replacement = ScanEntityValue(value, at);
    } else {
        ScanExternalId(false);
        entity.External = true;
        const size_t blanks = SkipBlanks();
        if (LooksAt("NDATA")) {
            if (blanks == 0) Report(pos_, "NDataDecl", "white space required before NDATA");
            if (parameter) Report(pos_, "PEDecl", "a parameter entity cannot be unparsed (NDATA)");
            // Steps over the five letters of "NDATA", already seen by LooksAt.
            pos_ += 5;
            RequireBlanks("NDataDecl", "after NDATA");
            TakeName("NDataDecl", "notation name");
            entity.Unparsed = true;
        }
    }
    ScanDeclarationEnd("EntityDecl");
    // The entity is recorded only after its declaration end was checked and only when a name was
    // read. Parameter entities go to their own table.
    if (!name.empty()) (parameter ? parameterEntities_ : entities_)->Declare(std::string(name), std::move(entity));
}

void TkxWellFormedScan::ScanElementDeclaration() {
    RequireBlanks("elementdecl", "after <!ELEMENT");
    TakeName("elementdecl", "element name");
    RequireBlanks("elementdecl", "after the element name");
    if (!Take("EMPTY") && !Take("ANY")) {
        if (!Take("(")) Report(pos_, "contentspec", "EMPTY, ANY or a content model expected");
        else if (!ScanContentModel(0)) {
            // Moves to the ">" but not past it, so ScanDeclarationEnd takes it without a second
            // report after the content model's own.
            const size_t end = text_.find('>', pos_);
            pos_ = end == std::string_view::npos ? text_.size() : end;
        }
    }
    ScanDeclarationEnd("elementdecl");
}

// After "(": a choice or sequence of content particles, or mixed content.
bool TkxWellFormedScan::ScanContentModel(size_t depth) {
    // Beyond kMaxModelDepth the model is abandoned without a report, and the caller skips to the
    // declaration's ">".
    if (depth > kMaxModelDepth) return false;
    SkipBlanks();
    if (Take("#PCDATA")) {
        bool names = false;
        for (;;) {
            SkipBlanks();
            if (Take(")")) {
                // Only "(#PCDATA)" may close without "*". Once any element name has followed, the
                // group must end with ")*".
                if (!Take("*") && names) {
                    Report(pos_, "Mixed", "mixed content with element names must end \")*\"");
                    return false;
                }
                return true;
            }
            if (!Take("|")) {
                Report(pos_, "Mixed", "\"|\" or \")\" expected in mixed content");
                return false;
            }
            SkipBlanks();
            TakeName("Mixed", "element name");
            names = true;
        }
    }
    // separator remembers the first "|" or "," of this group. "(a, b | c)" is rejected at the "|",
    // while "(a, (b | c)*, d?)" passes because the nested group keeps its own separator.
    char separator = 0;
    for (;;) {
        SkipBlanks();
        if (Take("(")) {
            if (!ScanContentModel(depth + 1)) return false;
        } else if (TakeName("cp", "element name").empty()) {
            return false;
        } else if (Peek() == '?' || Peek() == '*' || Peek() == '+') {
            // An optional occurrence indicator after an element name.
            ++pos_;
        }
        SkipBlanks();
        if (Take(")")) break;
        const char c = Peek();
        if (c != '|' && c != ',') {
            Report(pos_, "children", "\"|\", \",\" or \")\" expected in the content model");
            return false;
        }
        if (separator != 0 && c != separator) {
            Report(pos_, "children", "\"|\" and \",\" mixed in one group of the content model");
            return false;
        }
        separator = c;
        ++pos_;
    }
    // The occurrence indicator of the whole group, e.g. the "*" of "(b | c)*".
    if (Peek() == '?' || Peek() == '*' || Peek() == '+') ++pos_;
    return true;
}

void TkxWellFormedScan::ScanAttlistDeclaration() {
    RequireBlanks("AttlistDecl", "after <!ATTLIST");
    TakeName("AttlistDecl", "element name");
    // Notes the count of violations so far. The declaration end is checked only when the
    // definitions raised none; otherwise the scan just moves past the next ">" so the same
    // breakage is not reported twice.
    const size_t reported = out_.size();
    for (;;) {
        const size_t blanks = SkipBlanks();
        // Definitions stop at the text's end, at ">", or at a parameter-entity reference, which
        // ScanDeclarationEnd then reports.
        if (AtEnd() || Peek() == '>' || Peek() == '%') break;
        if (blanks == 0) Report(pos_, "AttDef", "white space required before an attribute definition");
        if (TakeName("AttDef", "attribute name").empty()) break;
        RequireBlanks("AttDef", "after the attribute name");
        bool known = false;
        // Short-circuiting stops after the first keyword taken, so at most one type is consumed.
        for (std::string_view type : kAttributeTypes) known = known || Take(type);
        const bool notation = !known && Take("NOTATION");
        if (notation) RequireBlanks("NotationType", "after NOTATION");
        if (!known) {
            if (Peek() == '%') {
                Report(pos_, "WFC: PEs in Internal Subset", "parameter-entity reference inside a markup declaration");
                break;
            }
            if (!Take("(")) {
                Report(pos_, "AttType", "attribute type expected");
                break;
            }
            for (;;) {
                SkipBlanks();
                const size_t at = pos_;
                const std::string_view token = TakeToken();
                // Tokens of a NOTATION enumeration must be Names; those of a plain enumeration
                // need only be name tokens.
                if (!IsName(token, !notation)) Report(at, "Enumeration", QuotedText(token) + " is not a valid name token");
                SkipBlanks();
                if (Take(")")) break;
                if (!Take("|")) {
                    Report(pos_, "Enumeration", "\"|\" or \")\" expected in the enumeration");
                    break;
                }
            }
        }
        RequireBlanks("AttDef", "before the default");
        // These defaults carry no value, so the next definition follows.
        if (Take("#REQUIRED") || Take("#IMPLIED")) continue;
        if (Take("#FIXED")) RequireBlanks("DefaultDecl", "after #FIXED");
        // The first byte inside the quote, the base for offsets reported by CheckAttributeValue.
        const size_t at = pos_ + 1;
        std::string_view value;
        if (!TakeQuoted(value, "DefaultDecl", "an attribute default")) break;
        CheckAttributeValue(at, value);
    }
    if (out_.size() == reported) ScanDeclarationEnd("AttlistDecl");
    else SkipPast(">");
}

void TkxWellFormedScan::ScanNotationDeclaration() {
    RequireBlanks("NotationDecl", "after <!NOTATION");
    TakeName("NotationDecl", "notation name");
    RequireBlanks("NotationDecl", "after the notation name");
    // Passing true lets a notation name only a public identifier.
    ScanExternalId(true);
    ScanDeclarationEnd("NotationDecl");
}

}  // namespace quiddoc

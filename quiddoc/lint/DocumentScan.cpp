// The document as a whole (declaration, prolog, one root element, what may
// follow it) and the markup inside elements.
#include <algorithm>

#include "quiddoc/lint/WellFormedScan.h"
#include "quiddoc/lint/XmlCharClasses.h"

namespace quiddoc {

namespace {

// Needs "1." followed by at least one digit and nothing else. "1.0" passes; "1.", "2.0" and "1.x"
// fail.
bool IsVersionNumber(std::string_view value) {
    return value.size() > 2 && value.starts_with("1.") &&
           std::all_of(value.begin() + 2, value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The first character must be an ASCII letter, and the rest letters, digits, '.', '_' or '-'.
// "UTF-8" passes; "8bit" and the empty text fail.
bool IsEncodingName(std::string_view value) {
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    return !value.empty() && letter(value[0]) && std::all_of(value.begin(), value.end(), [&](char c) {
        return letter(c) || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    });
}

// A declared encoding name agrees with the encoding the first bytes settled:
// the same family (a name the library does not know counts as UTF-8).
bool EncodingFits(TkxTextEncoding settled, std::string_view name) {
    // If the first bytes settled UTF-16, the declared name must also map to UTF-16 ("UTF-8" is
    // reported). If they settled UTF-8, the name must map to teUtf8. Any other settled encoding
    // accepts every name.
    const TkxTextEncoding declared = EncodingByName(name);
    const auto utf16 = [](TkxTextEncoding e) { return e == teUtf16LE || e == teUtf16BE; };
    if (utf16(settled)) return utf16(declared);
    return settled != teUtf8 || declared == teUtf8;
}

// Setting bit 0x20 lowercases only the letters X, M and L, so "xml", "XML" and "Xml" all match and
// nothing else does.
bool IsXmlTarget(std::string_view target) {
    return target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l';
}

}  // namespace

void TkxWellFormedScan::ScanXmlDeclaration() {
    // Needs a blank or '?' after "<?xml", so a target such as "xml-stylesheet" is not taken for
    // the declaration.
    if (!LooksAt("<?xml") || !(IsXmlBlank(static_cast<unsigned char>(Peek(5))) || Peek(5) == '?')) return;
    pos_ += 5;
    // The pseudo-attributes in their fixed order; each at most once.
    static constexpr std::string_view kNames[] = {"version", "encoding", "standalone"};
    // The index in kNames of the earliest pseudo-attribute still allowed; it never moves back.
    size_t next = 0;
    for (;;) {
        // The count of blanks skipped, used to require white space before each pseudo-attribute.
        const size_t blanks = SkipBlanks();
        if (Take("?>")) break;
        if (AtEnd()) {
            // Reported at offset 0, the start of the declaration.
            Report(0, "XMLDecl", "XML declaration not closed by \"?>\"");
            return;
        }
        const size_t at = pos_;
        if (blanks == 0) Report(at, "XMLDecl", "white space required before a pseudo-attribute");
        const std::string_view name = TakeToken();
        const auto known = std::find(std::begin(kNames), std::end(kNames), name);
        // Equals 3 for a name that is not in kNames.
        const size_t index = static_cast<size_t>(known - std::begin(kNames));
        // An empty token means a character that cannot start a name. The rest of the declaration
        // is skipped, so no "no version" report follows.
        if (name.empty()) {
            Report(at, "XMLDecl", "unexpected " + QuotedText(text_.substr(at, 1)) + " in the XML declaration");
            SkipPast("?>");
            return;
        }
        // For encoding="…" version="…", the first name gives "must start with version" and moves
        // next to 2. Version, at index 0, is then below next and gets "out of order".
        if (known == std::end(kNames)) Report(at, "XMLDecl", QuotedText(name) + " does not belong in the XML declaration");
        else if (index < next) Report(at, "XMLDecl", QuotedText(name) + " repeated or out of order (version, encoding, standalone)");
        else if (next == 0 && index != 0) Report(at, "XMLDecl", "the XML declaration must start with version");
        SkipBlanks();
        std::string_view value;
        // Without "=", the value cannot be located, so the scan gives up on the declaration.
        if (!Take("=")) {
            Report(at, "XMLDecl", QuotedText(name) + " needs = and a quoted value");
            SkipPast("?>");
            return;
        }
        SkipBlanks();
        if (!TakeQuoted(value, "XMLDecl", "a pseudo-attribute value")) {
            SkipPast("?>");
            return;
        }
        if (index == 0 && !IsVersionNumber(value))
            Report(at, "VersionNum", "version " + QuotedText(value) + " is not of the form 1.N");
        // Only the exact text "1.1" sets xml11_.
        if (index == 0) xml11_ = value == "1.1";
        // The fit check runs only for a well-formed name and only when the first bytes settled an
        // encoding.
        if (index == 1 && !IsEncodingName(value))
            Report(at, "EncName", "encoding name " + QuotedText(value) + " is malformed");
        else if (index == 1 && SettledEncoding && !EncodingFits(*SettledEncoding, value))
            Report(at, "EncodingDecl",
                   "encoding " + QuotedText(value) + " contradicts the first bytes (" + EncodingName(*SettledEncoding) + ")");
        if (index == 2) {
            if (value != "yes" && value != "no") Report(at, "SDDecl", "standalone must be \"yes\" or \"no\"");
            // A malformed standalone value is reported and counts as "no".
            standalone_ = value == "yes";
        }
        // Unknown names leave next unchanged; std::max keeps a repeated earlier name from moving
        // it back.
        if (known != std::end(kNames)) next = std::max(next, index + 1);
    }
    // Also reached when every name was unknown. A declaration holding only encoding is not
    // reported here, because next is already 2.
    if (next == 0) Report(0, "XMLDecl", "the XML declaration has no version");
}

void TkxWellFormedScan::ScanDocument() {
    // Each branch consumes at least one character, so the loop always reaches the end.
    for (;;) {
        SkipBlanks();
        if (AtEnd()) break;
        const size_t at = pos_;
        if (Take("<!--")) {
            ScanComment();
        } else if (Take("<?")) {
            ScanInstruction();
        } else if (Take("<!DOCTYPE")) {
            // The DOCTYPE is still scanned after either report.
            if (seenRoot_) Report(at, "document", "DOCTYPE after the root element");
            else if (seenDocType_) Report(at, "document", "second DOCTYPE");
            ScanDocType();
        } else if (LooksAt("</")) {
            Report(at, "WFC: Element Type Match", "end tag without a start tag");
            SkipPast(">");
        } else if (LooksAt("<!")) {
            Report(at, "document", "markup " + MarkupAt(at) + " is not allowed outside the root element");
            SkipPast(">");
        } else if (Peek() == '<') {
            // A second root is reported but still scanned, so its markup is checked too.
            if (seenRoot_) Report(at, "document", "a second root element");
            seenRoot_ = true;
            ScanStartTag();
            ScanContent();
        } else {
            // std::min turns a missing '<' (npos) into the end of the text.
            const size_t end = std::min(text_.find('<', pos_), text_.size());
            Report(at, "document", seenRoot_ ? "text after the root element" : "text before the root element");
            pos_ = end;
        }
    }
    // A truncated text does not get a "no root element" report.
    if (!seenRoot_ && !truncated_) Report(text_.size(), "document", "no root element");
}

// After an empty-element tag, open_ stays empty and the loop does not run.
void TkxWellFormedScan::ScanContent() {
    // A replacement text is content from its start to its end; in the
    // document, content ends with the root element's end tag.
    while (replacement_ || !open_.empty()) {
        if (AtEnd()) {
            // Elements marked Reported by a mismatched end tag are skipped, so no element is
            // reported twice.
            for (const TOpenElement& element : open_)
                if (!truncated_ && !element.Reported)
                    Report(element.Offset, "WFC: Element Type Match",
                           "start tag " + QuotedText(element.Name) + " has no end tag");
            open_.clear();
            return;
        }
        // The order matters: comments and CDATA are taken before the generic "<!" branch, so only
        // other "<!" markup is flagged.
        if (Peek() == '&') ScanReference(TReferencePlace::Content);
        else if (Peek() != '<') ScanCharData();
        else if (LooksAt("</")) ScanEndTag();
        else if (Take("<!--")) ScanComment();
        else if (Take("<![CDATA[")) ScanCData();
        else if (Take("<?")) ScanInstruction();
        else if (LooksAt("<!")) {
            Report(pos_, "content", "markup " + MarkupAt(pos_) + " is not allowed inside elements");
            SkipPast(">");
        } else ScanStartTag();
    }
}

void TkxWellFormedScan::ScanStartTag() {
    const size_t at = pos_;
    ++pos_;  // "<"
    // In "a < b", the '<' is followed by a blank. It is reported as text, and the '<' already
    // consumed is left behind.
    if (AtEnd() || IsXmlBlank(static_cast<unsigned char>(Peek())) || Peek() == '<' || Peek() == '>' ||
        Peek() == '&' || Peek() == '=') {
        Report(at, "CharData", "\"<\" that starts no markup (write &lt;)");
        return;
    }
    const std::string_view name = TakeName("STag", "element name");
    // Views into text_ of the names seen so far, used for the duplicate check.
    std::vector<std::string_view> attributes;
    for (;;) {
        const size_t blanks = SkipBlanks();
        if (AtEnd()) {
            if (truncated_) return;
            ReportUnclosed(at, "STag", "start tag " + QuotedText(name) + " not closed by \">\"");
            return;
        }
        // An empty-element tag is never pushed, so it needs no end tag.
        if (Take("/>")) return;
        if (Take(">")) {
            open_.push_back({name, at});
            return;
        }
        // A '<' before '>' is treated as the end of the tag, and the element is pushed so that its
        // end tag still pairs.
        if (Peek() == '<') {
            Report(pos_, "STag", "start tag " + QuotedText(name) + " not closed by \">\"");
            open_.push_back({name, at});
            return;
        }
        const size_t attributeAt = pos_;
        const std::string_view attribute = TakeToken();
        // Steps past one character so the loop always advances.
        if (attribute.empty()) {
            Report(pos_, "STag", "unexpected " + QuotedText(text_.substr(pos_, 1)) + " in start tag " + QuotedText(name));
            ++pos_;
            continue;
        }
        if (blanks == 0) Report(attributeAt, "STag", "white space required before attribute " + QuotedText(attribute));
        if (!IsName(attribute)) Report(attributeAt, "Name", QuotedText(attribute) + " is not a valid attribute name");
        // Names are compared byte for byte; only the first of a repeated name is kept.
        if (std::find(attributes.begin(), attributes.end(), attribute) != attributes.end())
            Report(attributeAt, "WFC: Unique Attribute Names", "attribute " + QuotedText(attribute) + " repeated");
        else
            attributes.push_back(attribute);
        SkipBlanks();
        // Nothing is consumed here; the next pass reads the following token as a new attribute.
        if (!Take("=")) {
            Report(attributeAt, "Attribute", "attribute " + QuotedText(attribute) + " has no value");
            continue;
        }
        SkipBlanks();
        const size_t valueAt = pos_;
        std::string_view value;
        if (Peek() == '"' || Peek() == '\'') {
            // valueAt + 1 skips the opening quote, so offsets inside the value point into text_.
            if (TakeQuoted(value, "AttValue", "an attribute value")) CheckAttributeValue(valueAt + 1, value);
        } else {
            Report(valueAt, "AttValue", "value of attribute " + QuotedText(attribute) + " not quoted");
            // Skips an unquoted value up to a blank, '>' or "/>".
            while (!AtEnd() && !IsXmlBlank(static_cast<unsigned char>(Peek())) && Peek() != '>' && !LooksAt("/>"))
                ++pos_;
        }
    }
}

void TkxWellFormedScan::ScanEndTag() {
    const size_t at = pos_;
    pos_ += 2;  // "</"
    const std::string_view name = TakeName("ETag", "element name");
    SkipBlanks();
    if (!Take(">")) {
        Report(pos_, "ETag", "end tag " + QuotedText(name) + " not closed by \">\"");
        // If a '<' follows, nothing is skipped, so the next tag is still scanned.
        if (Peek() != '<') SkipPast(">");
    }
    // Can happen inside a replacement text, where content is scanned with no element open.
    if (open_.empty()) {
        Report(at, "WFC: Element Type Match", "end tag " + QuotedText(name) + " without a start tag");
        return;
    }
    if (open_.back().Name == name) {
        open_.pop_back();
        return;
    }
    Report(at, "WFC: Element Type Match",
           "end tag " + QuotedText(name) + " does not match start tag " + QuotedText(open_.back().Name));
    // Marked so that ScanContent does not also report it as having no end tag.
    open_.back().Reported = true;
    // Closes the element it names when one is open; the ones inside it are
    // covered by this report.
    const auto match = std::find_if(open_.rbegin(), open_.rend(), [&](const TOpenElement& e) { return e.Name == name; });
    // With a, b and c open, "</a>" erases all three. A name that matches none erases nothing.
    if (match != open_.rend()) open_.erase(match.base() - 1, open_.end());
}

void TkxWellFormedScan::ScanCharData() {
    const size_t end = std::min(text_.find_first_of("<&", pos_), text_.size());
    const std::string_view run = text_.substr(pos_, end - pos_);
    // The search restarts one character after each hit, so every occurrence is reported.
    for (size_t at = run.find("]]>"); at != std::string_view::npos; at = run.find("]]>", at + 1))
        Report(pos_ + at, "CharData", "\"]]>\" in text (write ]]&gt;)");
    pos_ = end;
}

void TkxWellFormedScan::ScanComment() {
    // Goes back over the "<!--" that the caller already took.
    const size_t at = pos_ - 4;
    const size_t dashes = text_.find("--", pos_);
    if (dashes == std::string_view::npos) {
        ReportUnclosed(at, "Comment", "comment not closed by \"-->\"");
        return;
    }
    // In "x --->", the first "--" is followed by '-', so it is reported. The search from dashes +
    // 1 then finds the "-->" and ends the comment.
    if (dashes + 2 < text_.size() && text_[dashes + 2] == '>') {
        pos_ = dashes + 3;
        return;
    }
    Report(dashes, "Comment", "\"--\" inside a comment (or a comment ending \"--->\")");
    const size_t end = text_.find("-->", dashes + 1);
    if (end == std::string_view::npos) ReportUnclosed(at, "Comment", "comment not closed by \"-->\"");
    else pos_ = end + 3;
}

void TkxWellFormedScan::ScanInstruction() {
    // Goes back over the "<?" that the caller already took.
    const size_t at = pos_ - 2;
    const std::string_view target = TakeName("PI", "processing-instruction target");
    if (IsXmlTarget(target)) {
        // Lowercase "xml" is a declaration in the wrong place; other spellings such as "XML" are
        // reserved targets.
        if (target == "xml")
            Report(at, "XMLDecl", "XML declaration not at the very start of the document");
        else
            Report(at, "PITarget", "processing-instruction target " + QuotedText(target) + " is reserved");
    }
    if (Take("?>")) return;
    if (!AtEnd() && !IsXmlBlank(static_cast<unsigned char>(Peek())))
        Report(pos_, "PI", "white space required after the target " + QuotedText(target));
    // The instruction's content is not checked; the scan only finds its end.
    const size_t end = text_.find("?>", pos_);
    if (end == std::string_view::npos) {
        ReportUnclosed(at, "PI", "processing instruction not closed by \"?>\"");
        return;
    }
    pos_ = end + 2;
}

void TkxWellFormedScan::ScanCData() {
    const size_t end = text_.find("]]>", pos_);
    if (end == std::string_view::npos) {
        // Subtracts 9 to report at the "<![CDATA[" that the caller already took. The section's
        // content is not checked.
        ReportUnclosed(pos_ - 9, "CDSect", "CDATA section not closed by \"]]>\"");
        return;
    }
    pos_ = end + 3;
}

}  // namespace quiddoc

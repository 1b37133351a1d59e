// The scan behind FindWellFormednessViolations: one pass over the converted
// text with a cursor, reporting each violation where it starts and going on
// as the tolerant reader would. Its parts live in three files: the shared
// pieces (ScanBasics.cpp), the document and its elements (DocumentScan.cpp),
// and the document type with its internal subset (SubsetScan.cpp).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quiddoc/lint/EntityTable.h"
#include "quiddoc/lint/WellFormedness.h"

namespace quiddoc {

// text between double quotes, for the texts of violations.
std::string QuotedText(std::string_view text);

class TkxWellFormedScan {
public:
    TkxWellFormedScan(std::string_view text, std::vector<TkxWellFormednessViolation>& out) : text_(text), out_(out) {}

    std::optional<TkxTextEncoding> SettledEncoding;

    void Run();

    // The replacement text of an entity referred to in content (or of a
    // parameter entity referred to in the internal subset) must itself be
    // content (markup declarations); a scan of it with the declarations and
    // facts of the document so far. Its violations go to out.
    static void ScanReplacement(TkxWellFormedScan& parent, std::string_view text, bool parameter,
                                std::vector<TkxWellFormednessViolation>& out);

private:
    // Where a reference stands: what it may refer to differs.
    enum class TReferencePlace { Content, AttributeValue, EntityValue };
    struct TOpenElement {
        std::string_view Name;
        size_t Offset;
        bool Reported = false;  // a mismatched end tag already named it
    };

    // ---- basics (ScanBasics.cpp) ----
    bool AtEnd() const { return pos_ >= text_.size(); }
    char Peek(size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }
    bool LooksAt(std::string_view s) const { return text_.substr(pos_).starts_with(s); }
    // Takes s when the text continues with it.
    bool Take(std::string_view s);
    size_t SkipBlanks();  // the count skipped
    // Requires at least one blank; reports the production otherwise.
    void RequireBlanks(const char* rule, const char* where);
    // The run of bytes up to a delimiter (a blank or a markup character).
    std::string_view TakeToken();
    // A token that must be a Name; reports rule when it is not (or is empty).
    std::string_view TakeName(const char* rule, const char* what);
    bool IsName(std::string_view token, bool nmtoken = false) const;
    // A quoted literal after the cursor; false when no quote stands there.
    bool TakeQuoted(std::string_view& value, const char* rule, const char* what);
    // After "&": a character or entity reference in the given place.
    void ScanReference(TReferencePlace place);
    void CheckCharReference(size_t at, std::string_view digits, bool hex);
    void CheckEntityReference(size_t at, std::string_view name, TReferencePlace place);
    // The attribute value between the quotes (value starts at offset at).
    void CheckAttributeValue(size_t at, std::string_view value);
    // Moves past the next terminator (or to the end).
    void SkipPast(std::string_view terminator);
    // A construct that runs to the end of the text: the elements still open
    // then are no fault of their own.
    void ReportUnclosed(size_t at, const char* rule, std::string text);
    // A markup construct named by its first bytes, for messages.
    std::string MarkupAt(size_t at) const;
    void Report(size_t at, const char* rule, std::string text);
    void CheckCharacters();
    bool EntityDeclarationsRequired() const { return standalone_ || (!externalSubset_ && !parameterReferenced_); }

    // ---- document, elements and the markup in them (DocumentScan.cpp) ----
    void ScanXmlDeclaration();
    void ScanDocument();
    void ScanContent();
    void ScanStartTag();
    void ScanEndTag();
    void ScanCharData();
    void ScanComment();
    void ScanInstruction();
    void ScanCData();

    // ---- document type (SubsetScan.cpp) ----
    void ScanDocType();
    void ScanExternalId(bool publicIdOnlyAllowed);
    void ScanInternalSubset();
    void ScanParameterReference(size_t at, std::string_view name);
    void ScanEntityDeclaration();
    void ScanElementDeclaration();
    bool ScanContentModel(size_t depth);
    void ScanAttlistDeclaration();
    void ScanNotationDeclaration();
    void ScanDeclarationEnd(const char* rule);
    std::string ScanEntityValue(std::string_view value, size_t at);
    // Checks the replacement text of an entity at its first reference (at).
    void CheckReplacement(size_t at, std::string_view name, const std::string& text, bool parameter);

    std::string_view text_;
    std::vector<TkxWellFormednessViolation>& out_;
    size_t pos_ = 0;

    bool standalone_ = false;
    bool xml11_ = false;  // version="1.1": its character rules apply
    bool externalSubset_ = false;
    bool parameterReferenced_ = false;
    bool seenDocType_ = false;
    bool seenRoot_ = false;
    bool inSubset_ = false;
    bool replacement_ = false;  // scanning an entity's replacement text
    size_t replacementDepth_ = 0;
    bool truncated_ = false;
    // The declarations: a scan of a replacement text shares its parent's.
    TkxEntityTable ownEntities_;
    TkxEntityTable ownParameterEntities_;
    TkxEntityTable* entities_ = &ownEntities_;
    TkxEntityTable* parameterEntities_ = &ownParameterEntities_;
    bool externalParameterReferenced_ = false;
    // Entities whose replacement text was checked (at their first reference).
    std::vector<std::string> checkedReplacements_;
    std::vector<TOpenElement> open_;
};

}  // namespace quiddoc

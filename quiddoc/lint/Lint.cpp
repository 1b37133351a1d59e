/*
 * Collects the messages the reader sends through the document's OnMessage while it loads. Examine
 * then turns them, together with the strict well-formedness violations when asked for, into
 * findings sorted by offset, with line and column. A TkxLint must exist before the load so its
 * handler catches every message; Examine comes after it and empties the collected list. The Lint*
 * functions build a fresh document, attach a TkxLint, load and examine, and LintBytes and
 * LintDocument send memory through the same stream path.
 */
#include "quiddoc/lint/Lint.h"

#include <algorithm>

#include "quiddoc/lint/ConvertedText.h"
#include "quiddoc/lint/MessagePlace.h"
#include "quiddoc/lint/ReaderMessageClasses.h"
#include "quiddoc/lint/TextPlaces.h"
#include "quiddoc/lint/WellFormedness.h"
#include "quiddoc/lint/XmlCharClasses.h"

namespace quiddoc {

namespace {

constexpr const char* kReaderRule = "reader";

// Findings keep the reader's level; a guessed encoding counts as a finding only when the text
// turned out not to be UTF-8.
TkxMessageLevel LevelOfClass(TkxMessageClass messageClass, TkxMessageLevel emitted, bool validUtf8) {
    switch (messageClass) {
        case mcFinding: return emitted;
        case mcInformation: return mlInfo;
        case mcHint: return mlHint;
        case mcFindingUnlessUtf8: return validUtf8 ? mlInfo : emitted;
    }
    // Reached only for a class value outside the enumerators.
    return emitted;
}

}  // namespace

TkxLint::TkxLint(TQuiddoc& doc, TkxLintOptions options)
    : doc_(doc), options_(options), previous_(std::move(doc.OnMessage)) {
    // The handler captures this; the destructor puts the earlier handler back, so the document
    // does not keep calling into a destroyed lint.
    doc_.OnMessage = [this](TObject* sender, TkxMessageLevel level, const std::string& text) {
        messages_.push_back({level, text});
        if (previous_) previous_(sender, level, text);
    };
}

TkxLint::~TkxLint() { doc_.OnMessage = std::move(previous_); }

void TkxLint::AddFailure(const std::string& text) { messages_.push_back({mlFailure, text}); }

std::vector<TkxLintFinding> TkxLint::Examine(TStream* source) {
    // Binary XML has no text of its own; the strict rules then see the
    // document as it would be written, without places.
    const bool binary = doc_.LoadedBinaryForm() || !source;
    // Moving the list out and clearing it lets a later load be examined on its own.
    const std::vector<TMessage> messages = std::move(messages_);
    messages_.clear();
    // The reader's findings need the text (to place them, to weigh them
    // against the rules); information and hints only when shown with a place.
    const bool needText = options_.Strict || std::any_of(messages.begin(), messages.end(), [&](const TMessage& m) {
        const TkxMessageClassRule rule = RuleOfMessage(m.Level, m.Text);
        return rule.Class == mcFinding || rule.Class == mcFindingUnlessUtf8 ||
               (LevelOfClass(rule.Class, m.Level, true) >= options_.Threshold && SplitMessagePlace(m.Text).Pos);
    });
    TkxConvertedText converted;
    if (!binary && needText) converted = ReadConvertedText(*source, doc_);
    if (binary && options_.Strict) converted.Text = doc_.SaveToUtf8Text();
    // Text converted from UTF-16 counts as valid UTF-8 without a check.
    const bool validUtf8 = converted.FromUtf16 || IsValidUtf8(converted.Text);
    const TkxTextPlaces places(converted.Text);

    std::vector<TkxWellFormednessViolation> violations;
    bool violationsFound = false;
    // Whether the text breaks a rule, found once and only when asked.
    const auto wellFormed = [&] {
        if (!violationsFound) violations = FindWellFormednessViolations(converted.Text, converted.SettledEncoding);
        violationsFound = true;
        return violations.empty() && converted.UnpairedSurrogates.empty();
    };

    std::vector<TkxLintFinding> findings;
    const auto add = [&](int64_t offset, std::string rule, std::string text, TkxMessageLevel level) {
        TkxLintFinding finding{offset, 0, 0, std::move(rule), std::move(text), level};
        // A negative offset leaves Line and Column at 0.
        if (offset >= 0) places.Locate(offset, finding.Line, finding.Column);
        findings.push_back(std::move(finding));
    };
    for (const TMessage& message : messages) {
        const TkxMessageClassRule rule = RuleOfMessage(message.Level, message.Text);
        TkxMessageLevel level = LevelOfClass(rule.Class, message.Level, validUtf8);
        // What the reader finds fault with in a document that keeps every
        // rule is a limit of the reader (a parameter entity, say), not a
        // fault of the document.
        if (!options_.Strict && level >= mlWarning && rule.SeenByRules && !binary && wellFormed()) level = mlInfo;
        // Strict mode keeps warnings and above, except messages whose fault the rules report from
        // the text themselves. Otherwise only the threshold decides, and it applies after the
        // downgrade above, so with the default mlWarning a downgraded message is dropped.
        if (options_.Strict ? level < mlWarning || (rule.SeenByRules && !binary) : level < options_.Threshold)
            continue;
        TkxPlacedMessage placed = SplitMessagePlace(message.Text);
        // Positions from a binary load point into no text, so they are dropped even when present.
        if (binary || !placed.Pos) add(-1, kReaderRule, std::move(placed.Text), level);
        else add(*placed.Pos, kReaderRule, std::move(placed.Text), level);
    }
    if (options_.Strict) {
        for (const int64_t offset : converted.UnpairedSurrogates)
            add(offset, "Char", "UTF-16 surrogate without its pair (read as U+FFFD)", mlFailure);
        // Runs the scan if no message has triggered it yet.
        wellFormed();
        for (TkxWellFormednessViolation& violation : violations)
            add(binary ? -1 : violation.Offset, std::move(violation.Rule), std::move(violation.Text), mlFailure);
    }
    // The sort is stable, so reader messages stay before strict findings at the same offset, and
    // offset -1 comes first.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const TkxLintFinding& a, const TkxLintFinding& b) { return a.Offset < b.Offset; });
    return findings;
}

std::vector<TkxLintFinding> LintStream(TStream& source, const TkxLintOptions& options) {
    TQuiddoc doc;
    TkxLint lint(doc, options);
    // Only EFilerError becomes a finding; any other exception propagates to the caller.
    try {
        doc.LoadFromStream(source);
    } catch (const EFilerError& e) {
        // Malformed binary data ends the load: a finding like any other.
        lint.AddFailure(e.what());
    }
    return lint.Examine(&source);
}

std::vector<TkxLintFinding> LintFile(const std::string& fileName, const TkxLintOptions& options) {
    TFileStream source(fileName, fmOpenRead);
    return LintStream(source, options);
}

std::vector<TkxLintFinding> LintBytes(std::string_view bytes, const TkxLintOptions& options) {
    TkxFastMemStream source;
    // Empty input writes nothing and leaves an empty stream.
    if (!bytes.empty()) source.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    source.SetPosition(0);
    return LintStream(source, options);
}

std::vector<TkxLintFinding> LintDocument(TQuiddoc& doc, const TkxLintOptions& options) {
    TkxFastMemStream text;
    // doc itself is only saved; LintStream loads that text into a fresh document and checks it.
    doc.SaveToStream(text);
    text.SetPosition(0);
    return LintStream(text, options);
}

}  // namespace quiddoc

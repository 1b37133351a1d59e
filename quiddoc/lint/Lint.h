// Checking a document: the faults the tolerant reader reports while loading
// it, and with Strict the well-formedness constraints of XML 1.0 (fifth
// edition), which the reader does not enforce.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quiddoc/Quiddoc.h"

namespace quiddoc {

struct TkxLintFinding {
    int64_t Offset = -1;  // byte of the converted UTF-8 text from 0; -1: no particular place
    int64_t Line = 0;     // from 1; 0 without a place
    int64_t Column = 0;   // from 1, in characters; 0 without a place
    // The production or constraint broken ("WFC: Unique Attribute Names", "Comment",
    // ...) for a strict finding; "reader" for a message of the reader.
    std::string Rule;
    std::string Text;
    TkxMessageLevel Level = mlFailure;
};

struct TkxLintOptions {
    bool Strict = false;
    // Reader messages below this level are left out; their level follows the
    // class of the message (findings keep the reader's level, information is
    // mlInfo, hints mlHint). Strict findings are mlFailure.
    TkxMessageLevel Threshold = mlWarning;
};

// Watches the loading of one document: becomes its OnMessage handler (the
// previous handler is called too, and restored on destruction).
class TkxLint {
public:
    TkxLint(TQuiddoc& doc, TkxLintOptions options);
    ~TkxLint();
    TkxLint(const TkxLint&) = delete;
    TkxLint& operator=(const TkxLint&) = delete;

    // A failure that ended the load (corrupt binary data, say).
    void AddFailure(const std::string& text);
    // Once the document has loaded source (at any position): the findings,
    // those without a place first, then in the order of the text. Reads the
    // source again; without one (a load that failed) messages have no place.
    std::vector<TkxLintFinding> Examine(TStream* source);

private:
    struct TMessage {
        TkxMessageLevel Level;
        std::string Text;
    };

    TQuiddoc& doc_;
    TkxLintOptions options_;
    std::vector<TMessage> messages_;
    std::function<void(TObject*, TkxMessageLevel, const std::string&)> previous_;
};

// Loads the source into a new document and checks it. Failures to open or
// read are raised; faults of the content are findings.
std::vector<TkxLintFinding> LintStream(TStream& source, const TkxLintOptions& options = {});
std::vector<TkxLintFinding> LintFile(const std::string& fileName, const TkxLintOptions& options = {});
std::vector<TkxLintFinding> LintBytes(std::string_view bytes, const TkxLintOptions& options = {});
// Checks the document as it would be saved (in its StreamEncoding); places
// refer to that text.
std::vector<TkxLintFinding> LintDocument(TQuiddoc& doc, const TkxLintOptions& options = {});

}  // namespace quiddoc

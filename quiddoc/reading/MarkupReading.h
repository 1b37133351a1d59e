// Reading steps shared by the parsers of declarations, comments, instructions,
// the DOCTYPE and the DTD declarations.
#pragma once

#include <cstdint>
#include <string>

namespace quiddoc {

class TkxXmlParser;

// Steps back over the byte that the latest TakeChar or TakeBlanks took. Those
// take nothing when they find the end of the data (AtEnd is then set), and
// nothing is stepped back over.
void StepBackOverTaken(TkxXmlParser& reader);
// Takes blanks and leaves the cursor on the first other byte.
void SkipBlanks(TkxXmlParser& reader);
// The bytes up to the next name delimiter, blanks trimmed; the delimiter is
// not taken.
std::string TakeTrimmedName(TkxXmlParser& reader);

// Message texts naming an offending byte (a byte 0, found at the end of the
// data, is shown as the empty text).
std::string IllegalTagText(char byte, int64_t pos);
std::string IllegalEndTagText(char byte, int64_t line, int64_t pos);

}  // namespace quiddoc

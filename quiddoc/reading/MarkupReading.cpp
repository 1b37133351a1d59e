/*
 * Shared reading helpers for the markup parsers: cursor adjustments built on the parser's take and
 * step-back calls, name taking, and warning texts that quote one offending byte.
 */
#include "quiddoc/reading/MarkupReading.h"

#include "platform/Format.h"
#include "quiddoc/reading/XmlParser.h"
#include "quiddoc/text/TextHelpers.h"

namespace quiddoc {

void StepBackOverTaken(TkxXmlParser& reader) {
    if (!reader.AtEnd()) reader.StepBack();
}

void SkipBlanks(TkxXmlParser& reader) {
    std::string_view blanks;
    reader.TakeBlanksView(blanks);
    // TakeBlanksView also takes the first non-blank byte; stepping back leaves that byte for the
    // caller's next read.
    StepBackOverTaken(reader);
}

std::string TakeTrimmedName(TkxXmlParser& reader) {
    bool trimmed = false;
    return TrimBlanksWithFlag(std::string(reader.TakeNameView()), trimmed);
}

std::string IllegalTagText(char byte, int64_t pos) {
    return FormatText("illegal tag (\"%s\") at pos %lld", std::string(1, byte).c_str(), AsNumber(pos));
}

std::string IllegalEndTagText(char byte, int64_t line, int64_t pos) {
    return FormatText("illegal end tag (\"%s\") at line %lld (streampos %lld)", std::string(1, byte).c_str(),
                      AsNumber(line), AsNumber(pos));
}

}  // namespace quiddoc

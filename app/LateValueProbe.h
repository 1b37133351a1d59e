// Looking ahead for one element's value: the file is read as a stream up to
// the point where the value of the element with the given ordinal (its place
// among all StartElement calls, from 0) is final, and no further.
#pragma once

#include <cstdint>
#include <string>

namespace quiddoc {

class TQuiddoc;

// The value that the element's GetValue gives once it is final (its first
// text or earlier CDATA section, or empty when it ends without one), read
// with doc's options. Empty when the file has no such element.
std::string ProbeLateValue(TQuiddoc& doc, const std::string& fileName, int64_t ordinal);

}  // namespace quiddoc

// Loading entry points of TQuiddoc. Temporary: loading is not in place yet;
// each entry point reports so and changes nothing.
#include "quiddoc/Document.h"

namespace quiddoc {

void TQuiddoc::LoadFromFile(const std::string&) { EmitMessage(this, mlFailure, "not available yet"); }
void TQuiddoc::LoadFromStream(TStream&) { EmitMessage(this, mlFailure, "not available yet"); }
void TQuiddoc::LoadFromText(const std::string&) { EmitMessage(this, mlFailure, "not available yet"); }
void TQuiddoc::ParseTopLevel(TkxXmlParser&) { EmitMessage(this, mlFailure, "not available yet"); }
void TQuiddoc::StripWhitespace() {}

}  // namespace quiddoc

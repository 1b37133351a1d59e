// Text saving of TQuiddoc. Temporary: the XML writer is not in place yet;
// each save reports so and writes nothing.
#include "quiddoc/Document.h"

namespace quiddoc {

void TQuiddoc::SaveToFile(const std::string&) { EmitMessage(this, mlFailure, "not available yet"); }
void TQuiddoc::SaveToStream(TStream&) { EmitMessage(this, mlFailure, "not available yet"); }

std::string TQuiddoc::SaveToText() {
    EmitMessage(this, mlFailure, "not available yet");
    return {};
}

std::string TQuiddoc::SaveToUtf8Text() {
    EmitMessage(this, mlFailure, "not available yet");
    return {};
}

std::u16string TQuiddoc::SaveToWideText() {
    EmitMessage(this, mlFailure, "not available yet");
    return {};
}

void TQuiddoc::WriteTopLevelNodes(TStream& stream) const {
    for (const TXmlNode* node : nodes_) node->WriteTo(stream);
}

}  // namespace quiddoc

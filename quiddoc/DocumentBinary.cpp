// Binary loading and saving of TQuiddoc. Temporary: the binary codec is not
// in place yet; each operation reports so and changes nothing.
#include "quiddoc/Document.h"

namespace quiddoc {

void TQuiddoc::LoadFromBinaryFile(const std::string&) { EmitMessage(this, mlFailure, "not available yet"); }
void TQuiddoc::LoadFromBinaryStream(TkxFastMemStream&) { EmitMessage(this, mlFailure, "not available yet"); }
void TQuiddoc::SaveToBinaryFile(const std::string&) { EmitMessage(this, mlFailure, "not available yet"); }
void TQuiddoc::SaveToBinaryStream(TStream&) { EmitMessage(this, mlFailure, "not available yet"); }
void TQuiddoc::PrepareBinaryCodec(TkxBinaryXml&) { EmitMessage(this, mlFailure, "not available yet"); }

}  // namespace quiddoc

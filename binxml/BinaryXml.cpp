// TkxBinaryXml: construction, the file entry points and the codec cardinals.
// Reading is in BinaryReader.cpp, writing in BinaryWriter.cpp.
#include "binxml/BinaryXml.h"

#include "kxStreams/FastMemStream.h"
#include "kxStringTable/Cardinal.h"
#include "platform/Exceptions.h"
#include "platform/FileStream.h"
#include "kxStreams/MappedMemStream.h"
#include "quiddoc/Document.h"

namespace quiddoc {

TkxBinaryXml::TkxBinaryXml(TComponent* owner) : TDebugComponent(owner) {}

TkxBinaryXml::~TkxBinaryXml() = default;

TQuiddoc& TkxBinaryXml::RequireDocument() const {
    if (!document_) throw EQuiddocError("XML owner is not assigned");
    return *document_;
}

void TkxBinaryXml::FailLoad(const std::string& text) {
    FlushPendingEntries();
    loadFailed_ = true;
    Report(mlFailure, text);
}

void TkxBinaryXml::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, fmOpenRead);
    TkxMappedMemStream whole(file);
    LoadFromStream(whole);
    if (whole.Truncated()) {
        RequireDocument().ResetTo(false, false, false);  // read from zero pages, not from the file
        whole.CheckNotTruncated();
    }
}

void TkxBinaryXml::WriteCodecCardinal(TStream& stream, uint32_t value) { WriteTableCardinal(stream, value); }

}  // namespace quiddoc

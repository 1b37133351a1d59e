// TkxBinaryXml: construction, the file entry points and the codec cardinals.
// Reading is in BinaryReader.cpp, writing in BinaryWriter.cpp.
#include "binxml/BinaryXml.h"

#include "binxml/RecordBatch.h"
#include "kxStreams/FastMemStream.h"
#include "kxStringTable/Cardinal.h"
#include "platform/Exceptions.h"
#include "platform/FileStream.h"

namespace quiddoc {

TkxBinaryXml::TkxBinaryXml(TComponent* owner) : TDebugComponent(owner) {}

TkxBinaryXml::~TkxBinaryXml() = default;

TQuiddoc& TkxBinaryXml::RequireDocument() const {
    if (!document_) throw EQuiddocError("XML owner is not assigned");
    return *document_;
}

void TkxBinaryXml::FailLoad(const std::string& text) {
    loadFailed_ = true;
    Report(mlFailure, text);
}

void TkxBinaryXml::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, fmOpenRead);
    const int64_t size = file.Size();
    // Sized once: the whole file in one block.
    TkxFastMemStream memory(size);
    if (size > 0) memory.CopyFrom(file, size);
    memory.SetPosition(0);
    LoadFromStream(memory);
}

void TkxBinaryXml::WriteCodecCardinal(TStream& stream, uint32_t value) { WriteTableCardinal(stream, value); }

}  // namespace quiddoc

// Loading binary XML: the header, an optional decoding of the payload, the
// string table block and the node records.
#include <algorithm>
#include <vector>

#include "binxml/BinaryXml.h"
#include "binxml/MemoryCursor.h"
#include "binxml/RecordFields.h"
#include "binxml/RecordBatch.h"
#include "kxStreams/FastMemStream.h"
#include "kxStringTable/kxStringTable.h"
#include "platform/Format.h"
#include "quiddoc/ContainerNode.h"
#include "quiddoc/Document.h"
#include "quiddoc/NodeClasses.h"

namespace quiddoc {

namespace {

constexpr int64_t kProgressInterval = 100;

// A container whose sub-node records are still coming.
struct TOpenContainer {
    TkxContainerNode* Node;
    uint32_t Outstanding;
};

// After a load that ended inside a container: its head count and value index
// must not point past the sub-nodes it actually received.
void FitIndicesToSubNodes(TkxContainerNode& container) {
    const int32_t count = container.SubNodeCount();
    container.SetHeadCount(std::clamp(container.HeadCount(), 0, count));
    if (container.ValueIndex() >= count) container.SetValueIndex(-1);
}

}  // namespace

void TkxBinaryXml::LoadFromStream(TStream& stream) {
    if (auto* memory = dynamic_cast<TkxFastMemStream*>(&stream)) {
        LoadFromMemory(*memory);
        return;
    }
    // Any other stream is read into memory first, from its position on.
    const int64_t rest = std::max<int64_t>(0, stream.Size() - stream.Position());
    TkxFastMemStream memory;
    memory.LoadFrom(stream, rest);
    LoadFromMemory(memory);
}

void TkxBinaryXml::LoadFromMemory(TkxFastMemStream& stream) {
    TQuiddoc& document = RequireDocument();
    loadFailed_ = false;
    kindFits_.fill(0);
    if (batch_) batch_->Clear();
    std::string coderName;
    if (!ReadHeader(stream, coderName)) return;
    const int64_t payloadStart = stream.Position();
    if (coderName != BinaryXmlUncodedName && !DecodePayload(stream, payloadStart, coderName)) return;

    document.ResetTo(false, false, false);
    const int64_t tableStart = stream.Position();
    const int64_t tableBytes = std::max<int64_t>(0, stream.Size() - tableStart);
    size_t used = 0;
    const bool tableLoaded = document.SymbolTable()->LoadEntries(
        stream.Memory() + std::min(tableStart, stream.Size()), static_cast<size_t>(tableBytes), used);
    stream.SetPosition(tableStart + static_cast<int64_t>(used));
    if (!tableLoaded) {
        loadFailed_ = true;  // the table has reported what it found
        return;
    }
    document.FireProgress(stream.Position());
    ReadNodeTree(stream);
}

bool TkxBinaryXml::ReadHeader(TStream& stream, std::string& coderName) {
    if (ReadStreamText(stream, static_cast<int64_t>(BinaryXmlSignature.size())) != BinaryXmlSignature) {
        FailLoad("invalid binary xml stream");
        return false;
    }
    const uint32_t version = ReadCodecCardinal(stream);
    if (loadFailed_) return false;
    if (version > BinaryXmlVersion) {
        FailLoad("incompatible binary version");
        return false;
    }
    if (version < BinaryXmlVersion)
        Report(mlWarning, FormatText("loading binary version=%d, current version=%d", static_cast<int>(version),
                                     static_cast<int>(BinaryXmlVersion)));
    coderName = ReadStreamText(stream, static_cast<int64_t>(BinaryXmlUncodedName.size()));
    const std::string reserved = ReadStreamText(stream, 1);
    if (coderName.size() != BinaryXmlUncodedName.size() || reserved.empty()) {
        FailLoad("unexpected end of binary stream");
        return false;
    }
    return true;
}

bool TkxBinaryXml::DecodePayload(TStream& stream, int64_t payloadStart, std::string coderName) {
    if (!OnDecode) {
        FailLoad("OnDecode event unassigned");
        return false;
    }
    const uint32_t plainSize = ReadPackedCardinal(stream);
    const int64_t codedSize = std::max<int64_t>(0, stream.Size() - stream.Position());
    TkxFastMemStream coded(codedSize);
    if (codedSize > 0) coded.CopyFrom(stream, codedSize);
    coded.SetPosition(0);
    TkxFastMemStream decoded;
    OnDecode(coded, decoded, plainSize, coderName);
    Report(mlInfo, FormatText("coder name: %s, compressed size: %lld, plain size: %lld", coderName.c_str(),
                              AsNumber(coded.Size()), AsNumber(decoded.Size())));
    // The decoded bytes take the place of the coded ones, so the rest of the
    // load reads one stream either way.
    stream.SetPosition(payloadStart);
    stream.CopyFrom(decoded, 0);
    stream.SetPosition(payloadStart);
    return true;
}

void TkxBinaryXml::ReadNodeTree(TkxFastMemStream& stream) {
    TQuiddoc& document = RequireDocument();
    TkxMemoryCursor cursor(stream);
    // Index d - 1 holds the container opened at depth d; the vector keeps its
    // capacity, so it grows only when a new depth is reached.
    std::vector<TOpenContainer> open;
    TXmlNode* parent = nullptr;
    int64_t nodeCount = 0;
    TXmlNode* node = nullptr;
    do {
        uint32_t subNodeCount = 0;
        node = ReadNodeRecord(cursor, parent, subNodeCount);
        if (node) {
            ++nodeCount;
            if (subNodeCount > 0) {
                // Only records of a container layout carry a count, and
                // ReadNodeRecord has checked the class of their node.
                open.push_back({static_cast<TkxContainerNode*>(node), subNodeCount});
                parent = node;
            } else if (!open.empty()) {
                // This record may complete several containers at once.
                --open.back().Outstanding;
                while (!open.empty() && open.back().Outstanding == 0) {
                    open.pop_back();
                    if (!open.empty()) --open.back().Outstanding;
                }
                parent = open.empty() ? nullptr : open.back().Node;
            }
        }
        if (nodeCount % kProgressInterval == 0) document.FireProgress(cursor.Position());
    } while (node);
    cursor.Release();
    if (batch_) batch_->Clear();  // it points into the stream's bytes

    if (!open.empty()) {
        if (!loadFailed_) FailLoad("binary node records end inside an open container");
        for (const TOpenContainer& container : open) FitIndicesToSubNodes(*container.Node);
    }
    Report(mlInfo, FormatText("total node count: %lld", AsNumber(nodeCount)));
}

TXmlNode* TkxBinaryXml::ReadNodeRecord(TkxMemoryCursor& cursor, TXmlNode* parent, uint32_t& subNodeCount) {
    subNodeCount = 0;
    if (loadFailed_) return nullptr;
    if (!batch_) batch_ = std::make_unique<TkxRecordBatch>();
    TkxSymbolTable& table = *RequireDocument().SymbolTable();
    if (batch_->Empty() || batch_->Front().Start != cursor.Here() ||
        batch_->Front().EntryCountBefore != table.EntryCount())
        batch_->Fill(cursor.Here(), cursor.End(), table);
    if (!batch_->Empty()) {
        bool whole = false;
        TXmlNode* node = ApplyScannedRecord(batch_->Front(), cursor, parent, subNodeCount, whole);
        if (whole) {
            batch_->Pop();
            return node;
        }
    }
    batch_->Clear();
    return ReadRecordStepwise(cursor, parent, subNodeCount);
}

TXmlNode* TkxBinaryXml::ApplyScannedRecord(TkxScannedRecord& record, TkxMemoryCursor& cursor, TXmlNode* parent,
                                           uint32_t& subNodeCount, bool& whole) {
    if (record.Layout == TkxRecordLayout::End) {
        cursor.MoveTo(record.End);
        whole = true;
        return nullptr;
    }
    std::unique_ptr<TXmlNode> created = NodeClassOfKind(static_cast<TkxNodeKind>(record.Kind))->Create(document_);
    if (!KindFitsLayout(record.Kind, *created, record.Layout)) return nullptr;
    TkxSymbolTable& table = *document_->SymbolTable();
    for (int k = 0; k < record.InlineCount; ++k) {
        const TkxRecordScan::TInlineEntry& entry = record.Inline[k];
        *entry.Id = table.AddLoadedEntry(entry.Style, entry.Text, record.Hashes[k]);
    }
    cursor.MoveTo(record.End);
    whole = true;
    ApplyRecordFields(*created, record.Layout, record.Fields);
    TXmlNode* node = created.get();
    AttachNode(std::move(created), parent);
    subNodeCount = record.Fields.SubNodeCount;
    return node;
}

TXmlNode* TkxBinaryXml::ReadRecordStepwise(TkxMemoryCursor& cursor, TXmlNode* parent, uint32_t& subNodeCount) {
    subNodeCount = 0;
    const uint32_t kind = ReadCodecCardinal(cursor);
    if (loadFailed_) return nullptr;
    const TkxRecordLayout layout = RecordLayoutOfKind(kind);
    if (layout == TkxRecordLayout::End) return nullptr;
    const TkxNodeClass* nodeClass =
        layout == TkxRecordLayout::Unknown ? nullptr : NodeClassOfKind(static_cast<TkxNodeKind>(kind));
    if (!nodeClass) {
        FailLoad(FormatText("unknown element type %lld", AsNumber(kind)));
        return nullptr;
    }

    // The node is made once its record is complete, so a record cut short
    // leaves no half-filled node behind.
    TkxRecordFields fields;
    ReadRecordFields(cursor, layout, fields);
    if (loadFailed_) return nullptr;
    std::unique_ptr<TXmlNode> created = nodeClass->Create(document_);
    if (!KindFitsLayout(kind, *created, layout)) {
        FailLoad("wrong element type");
        return nullptr;
    }
    ApplyRecordFields(*created, layout, fields);
    TXmlNode* node = created.get();
    AttachNode(std::move(created), parent);
    subNodeCount = fields.SubNodeCount;
    return node;
}

bool TkxBinaryXml::KindFitsLayout(uint32_t kind, const TXmlNode& node, TkxRecordLayout layout) {
    int8_t& fits = kindFits_[kind];
    if (fits == 0) fits = FitsRecordLayout(node, layout) ? 1 : -1;
    return fits > 0;
}

namespace {

// Fields read one by one through the codec, each failure reported.
struct TStepwiseFields {
    TkxBinaryXml& Codec;
    TkxMemoryCursor& Cursor;
    uint32_t Cardinal() { return Codec.ReadCodecCardinal(Cursor); }
    void StringRef(int32_t& id) { id = Codec.ReadStringRef(Cursor); }
};

}  // namespace

void TkxBinaryXml::ReadRecordFields(TkxMemoryCursor& cursor, TkxRecordLayout layout, TkxRecordFields& fields) {
    TStepwiseFields source{*this, cursor};
    ReadRecordFieldsFrom(source, layout, fields);
}

int32_t TkxBinaryXml::ReadStringRef(TkxMemoryCursor& cursor) {
    const uint32_t reference = ReadCodecCardinal(cursor);
    if (loadFailed_) return 0;
    TkxSymbolTable& table = *RequireDocument().SymbolTable();
    if (reference == 0) {
        int32_t id = 0;
        size_t used = 0;
        const bool loaded = table.LoadEntry(cursor.Here(), static_cast<size_t>(cursor.End() - cursor.Here()), used, id);
        cursor.MoveTo(cursor.Here() + used);
        if (!loaded) {
            loadFailed_ = true;  // the table has reported what it found
            return 0;
        }
        return id;
    }
    const uint32_t id = reference - 1;
    if (id > static_cast<uint32_t>(table.EntryCount())) {
        FailLoad("string ID not found");
        return 0;
    }
    return static_cast<int32_t>(id);
}

uint32_t TkxBinaryXml::ReadCodecCardinal(TkxMemoryCursor& cursor) {
    if (loadFailed_) return 0;
    uint32_t value = 0;
    const TkxCardinalStep step = cursor.ReadCardinal(value);
    return step == TkxCardinalStep::Done ? value : FailCardinal(step);
}

uint32_t TkxBinaryXml::ReadCodecCardinal(TStream& stream) {
    if (loadFailed_) return 0;
    uint32_t value = 0;
    const TkxCardinalStep step = ReadStreamCardinal(stream, value);
    return step == TkxCardinalStep::Done ? value : FailCardinal(step);
}

uint32_t TkxBinaryXml::FailCardinal(TkxCardinalStep step) {
    FailLoad(step == TkxCardinalStep::TooLong ? "invalid cardinal reader" : "unexpected end of binary stream");
    return 0;
}

void TkxBinaryXml::AttachNode(std::unique_ptr<TXmlNode> node, TXmlNode* parent) {
    TXmlNode* added = node.get();
    if (!parent) {
        RequireDocument().TopLevelNodes().Add(std::move(node));
        return;
    }
    if (TkxNodeList* subNodes = parent->SubNodeList()) {
        subNodes->Add(std::move(node));
        added->SetParentNode(parent);
    }
}

}  // namespace quiddoc

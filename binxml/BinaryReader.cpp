// Loading binary XML: the header, an optional decoding of the payload, the
// string table block and the node records.
#include <algorithm>
#include <vector>

#include "binxml/BinaryXml.h"
#include "binxml/RecordFields.h"
#include "kxStreams/FastMemStream.h"
#include "kxStringTable/kxStringTable.h"
#include "platform/Format.h"
#include "quiddoc/ContainerNode.h"
#include "quiddoc/Document.h"
#include "quiddoc/NodeClasses.h"

namespace quiddoc {

namespace {

constexpr int64_t kProgressInterval = 100;

long long AsNumber(int64_t value) { return static_cast<long long>(value); }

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
    TQuiddoc& document = RequireDocument();
    loadFailed_ = false;
    std::string coderName;
    if (!ReadHeader(stream, coderName)) return;
    const int64_t payloadStart = stream.Position();
    if (coderName != BinaryXmlUncodedName && !DecodePayload(stream, payloadStart, coderName)) return;

    document.ResetTo(false, false, false);
    if (!document.SymbolTable()->LoadEntries(stream)) {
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

void TkxBinaryXml::ReadNodeTree(TStream& stream) {
    TQuiddoc& document = RequireDocument();
    // Index d - 1 holds the container opened at depth d; the vector keeps its
    // capacity, so it grows only when a new depth is reached.
    std::vector<TOpenContainer> open;
    TXmlNode* parent = nullptr;
    int64_t nodeCount = 0;
    TXmlNode* node = nullptr;
    do {
        uint32_t subNodeCount = 0;
        node = ReadNodeRecord(stream, parent, subNodeCount);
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
        if (nodeCount % kProgressInterval == 0) document.FireProgress(stream.Position());
    } while (node);

    if (!open.empty()) {
        if (!loadFailed_) FailLoad("binary node records end inside an open container");
        for (const TOpenContainer& container : open) FitIndicesToSubNodes(*container.Node);
    }
    Report(mlInfo, FormatText("total node count: %lld", AsNumber(nodeCount)));
}

TXmlNode* TkxBinaryXml::ReadNodeRecord(TStream& stream, TXmlNode* parent, uint32_t& subNodeCount) {
    subNodeCount = 0;
    const uint32_t kind = ReadCodecCardinal(stream);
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
    ReadRecordFields(stream, layout, fields);
    if (loadFailed_) return nullptr;
    std::unique_ptr<TXmlNode> created = nodeClass->Create(document_);
    if (!ApplyRecordFields(*created, layout, fields)) {
        FailLoad("wrong element type");
        return nullptr;
    }
    TXmlNode* node = created.get();
    AttachNode(std::move(created), parent);
    subNodeCount = HasContainerHead(layout) ? fields.SubNodeCount : 0;
    return node;
}

void TkxBinaryXml::ReadRecordFields(TStream& stream, TkxRecordLayout layout, TkxRecordFields& fields) {
    if (HasContainerHead(layout)) {
        fields.SubNodeCount = ReadCodecCardinal(stream);
        fields.HeadCount = ReadCodecCardinal(stream);
        fields.ValueIndexPlusOne = ReadCodecCardinal(stream);
    }
    switch (layout) {
        case TkxRecordLayout::Element:
            fields.NameId = ReadStringRef(stream);
            fields.ClosingStyle = ReadCodecCardinal(stream);
            break;
        case TkxRecordLayout::DocType:
            fields.NameId = ReadStringRef(stream);
            fields.ExternalId = ReadStringRef(stream);
            fields.SystemLiteral = ReadValueField(stream, true);
            fields.PublicLiteral = ReadValueField(stream, true);
            break;
        case TkxRecordLayout::Attribute:
            fields.NameId = ReadStringRef(stream);
            fields.Value = ReadValueField(stream, true);
            break;
        case TkxRecordLayout::Text: fields.Value = ReadValueField(stream, false); break;
        case TkxRecordLayout::QuotedText: fields.Value = ReadValueField(stream, true); break;
        case TkxRecordLayout::Container:
        case TkxRecordLayout::End:
        case TkxRecordLayout::Unknown: break;
    }
}

TkxValueField TkxBinaryXml::ReadValueField(TStream& stream, bool quoted) {
    TkxValueField field;
    field.ValueId = ReadStringRef(stream);
    if (quoted) field.QuoteStyle = ReadCodecCardinal(stream);
    return field;
}

int32_t TkxBinaryXml::ReadStringRef(TStream& stream) {
    const uint32_t reference = ReadCodecCardinal(stream);
    if (loadFailed_) return 0;
    TkxSymbolTable& table = *RequireDocument().SymbolTable();
    if (reference == 0) {
        int32_t id = 0;
        if (!table.LoadEntry(stream, id)) {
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

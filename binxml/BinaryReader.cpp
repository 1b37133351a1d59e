// Loading binary XML: the header, an optional decoding of the payload, the
// string table block and the node records. Every load reads bytes held in
// memory (a memory stream, a mapped or read file) through one cursor.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "binxml/BinaryXml.h"
#include "binxml/MemoryCursor.h"
#include "binxml/PendingEntries.h"
#include "binxml/RecordApply.h"
#include "binxml/RecordFields.h"
#include "kxStreams/FastMemStream.h"
#include "kxStreams/MappedMemStream.h"
#include "kxStringTable/kxStringTable.h"
#include "platform/Format.h"
#include "quiddoc/ContainerNode.h"
#include "quiddoc/Document.h"
#include "quiddoc/NodeOwnerStore.h"
#include "quiddoc/StockClassOfKind.h"

namespace quiddoc {

namespace {

constexpr int64_t kProgressInterval = 100;
// A mapped source gives back what has been read in steps of this size.
constexpr int64_t kReleaseStep = int64_t{4} << 20;
// The shortest node record (a text record: kind and a string reference).
constexpr size_t kMinRecordBytes = 2;

// A container whose sub-node records are still coming.
struct TOpenContainer {
    TkxContainerNode* Node;
    TkxNodeList* SubNodes;
    uint32_t Outstanding;
    int64_t Unfilled;  // entries reserved for sub-nodes not read yet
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
    RequireDocument();
    loadFailed_ = false;
    const auto size = static_cast<size_t>(std::max<int64_t>(stream.Size(), 0));
    const auto position = static_cast<size_t>(std::clamp<int64_t>(stream.Position(), 0, stream.Size()));
    TkxMemoryCursor header(stream.Memory(), size, position);
    std::string coderName;
    const bool headerRead = ReadHeader(header, coderName);
    stream.SetPosition(header.Position());
    if (!headerRead) return;
    if (coderName != BinaryXmlUncodedName && !DecodePayload(stream, stream.Position(), coderName)) return;
    // Decoding may have moved and resized the stream's memory.
    TkxMemoryCursor cursor(stream.Memory(), static_cast<size_t>(stream.Size()),
                           static_cast<size_t>(stream.Position()));
    mappedSource_ = dynamic_cast<TkxMappedMemStream*>(&stream);
    LoadPayload(cursor);
    mappedSource_ = nullptr;
    stream.SetPosition(cursor.Position());
}

bool TkxBinaryXml::ReadHeader(TkxMemoryCursor& cursor, std::string& coderName) {
    const uint8_t* bytes = nullptr;
    const size_t signatureBytes = std::min(cursor.Left(), BinaryXmlSignature.size());
    cursor.Take(signatureBytes, bytes);
    if (std::string_view(reinterpret_cast<const char*>(bytes), signatureBytes) != BinaryXmlSignature) {
        FailLoad("invalid binary xml stream");
        return false;
    }
    const uint32_t version = ReadCodecCardinal(cursor);
    if (loadFailed_) return false;
    if (version > BinaryXmlVersion) {
        FailLoad("incompatible binary version");
        return false;
    }
    if (version < BinaryXmlVersion)
        Report(mlWarning, FormatText("loading binary version=%d, current version=%d", static_cast<int>(version),
                                     static_cast<int>(BinaryXmlVersion)));
    // The coder name and the reserved byte.
    if (!cursor.Take(BinaryXmlUncodedName.size() + 1, bytes)) {
        cursor.Skip(cursor.Left());
        FailLoad("unexpected end of binary stream");
        return false;
    }
    coderName.assign(reinterpret_cast<const char*>(bytes), BinaryXmlUncodedName.size());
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

void TkxBinaryXml::LoadPayload(TkxMemoryCursor& cursor) {
    TQuiddoc& document = RequireDocument();
    document.ResetTo(false, false, false);
    size_t used = 0;
    const bool tableLoaded = document.SymbolTable()->LoadEntries(cursor.Here(), cursor.Left(), used);
    cursor.Skip(used);
    if (!tableLoaded) {
        loadFailed_ = true;  // the table has reported what it found
        return;
    }
    document.FireProgress(cursor.Position());
    if (mappedSource_) mappedSource_->Release(cursor.Position());  // the entries are copied into the table
    ReadNodeTree(cursor);
}

void TkxBinaryXml::ReadNodeTree(TkxMemoryCursor& cursor) {
    TQuiddoc& document = RequireDocument();
    // Index d - 1 holds the container opened at depth d; the vector keeps its
    // capacity, so it grows only when a new depth is reached.
    std::vector<TOpenContainer> open;
    TXmlNode* parent = nullptr;
    TkxNodeList* siblings = &document.TopLevelNodes();
    int64_t nodeCount = 0;
    int64_t released = cursor.Position();
    TkxPendingEntries pending(*document.SymbolTable());
    struct TPendingScope {
        TkxPendingEntries*& Slot;
        ~TPendingScope() { Slot = nullptr; }
    } scope{pendingEntries_ = &pending};
    // Entries reserved in the open containers' lists and not filled yet. The
    // records of different containers do not overlap, so together they never
    // exceed the records that the bytes left can hold: a stream of nested
    // containers that each claim a huge count reserves no more than a flat one.
    int64_t unfilled = 0;
    TXmlNode* node = nullptr;
    do {
        uint32_t subNodeCount = 0;
        node = ReadNodeRecord(cursor, parent, siblings, subNodeCount);
        if (node) {
            ++nodeCount;
            if (!open.empty() && open.back().Unfilled > 0) {
                --open.back().Unfilled;
                --unfilled;
            }
            if (subNodeCount > 0) {
                // Only records of a container layout carry a count, and
                // ReadNodeRecord has checked the class of their node.
                auto* container = static_cast<TkxContainerNode*>(node);
                // Sized once from the count, within what the bytes left hold
                // beyond the entries reserved already.
                const int64_t fits = static_cast<int64_t>(cursor.Left() / kMinRecordBytes) - unfilled;
                const int64_t reserved = std::clamp<int64_t>(fits, 0, subNodeCount);
                container->SubNodes().Reserve(static_cast<int>(std::min<int64_t>(reserved, std::numeric_limits<int32_t>::max())), container);
                siblings = container->SubNodeList();
                open.push_back({container, siblings, subNodeCount, reserved});
                unfilled += reserved;
                parent = node;
            } else if (!open.empty()) {
                // This record may complete several containers at once.
                --open.back().Outstanding;
                while (!open.empty() && open.back().Outstanding == 0) {
                    unfilled -= open.back().Unfilled;
                    open.pop_back();
                    if (!open.empty()) --open.back().Outstanding;
                }
                parent = open.empty() ? nullptr : open.back().Node;
                siblings = open.empty() ? &document.TopLevelNodes() : open.back().SubNodes;
            }
        }
        if (nodeCount % kProgressInterval == 0) {
            pending.Flush();
            document.FireProgress(cursor.Position());
            // Nodes hold ids, not bytes of the source: what is read is done with.
            if (mappedSource_ && cursor.Position() - released >= kReleaseStep) {
                released = cursor.Position();
                mappedSource_->Release(released);
            }
        }
    } while (node);
    pending.Flush();

    if (!open.empty()) {
        if (!loadFailed_) FailLoad("binary node records end inside an open container");
        for (const TOpenContainer& container : open) FitIndicesToSubNodes(*container.Node);
    }
    Report(mlInfo, FormatText("total node count: %lld", AsNumber(nodeCount)));
}

namespace {

// The layout of the records that nodes of TNode are read from: the same
// answers as FitsRecordLayout, worked out from the class at compile time.
template <class TNode>
constexpr TkxRecordLayout LayoutOfClass() {
    if constexpr (std::is_base_of_v<TkxQuotedText, TNode>) return TkxRecordLayout::QuotedText;
    if constexpr (std::is_base_of_v<TkxCharData, TNode>) return TkxRecordLayout::Text;
    if constexpr (std::is_base_of_v<TkxAttribute, TNode>) return TkxRecordLayout::Attribute;
    if constexpr (std::is_base_of_v<TkxDocType, TNode>) return TkxRecordLayout::DocType;
    if constexpr (std::is_base_of_v<TkxElement, TNode>) return TkxRecordLayout::Element;
    if constexpr (std::is_base_of_v<TkxContainerNode, TNode>) return TkxRecordLayout::Container;
    return TkxRecordLayout::Unknown;
}

// The class that loading makes for each kind fits the layout of that kind's
// records, so the reader needs no class test per node.
constexpr bool StockClassesFitTheirLayouts() {
    for (int kind = 0; kind < kNodeKindCount; ++kind) {
        const TkxRecordLayout layout = RecordLayoutOfKind(static_cast<uint32_t>(kind));
        const TkxRecordLayout ofClass = WithStockClassOf(
            static_cast<TkxNodeKind>(kind), []<class TNode>() { return LayoutOfClass<TNode>(); }, layout);
        if (ofClass != layout) return false;
    }
    return true;
}
static_assert(StockClassesFitTheirLayouts());

// A node of TNode made straight in arena, the node arena of document.
template <class TNode>
TNode* NewNodeIn(TkxNodeArena& arena, TQuiddoc* document) {
    constexpr bool kTagged = std::is_constructible_v<TNode, TQuiddoc*, internal::TAtArenaSlotStart>;
    void* slot = kTagged ? arena.Allocate(sizeof(TNode)) : internal::AllocateNodeSlotIn(arena, sizeof(TNode));
    try {
        if constexpr (kTagged)
            return ::new (slot) TNode(document, internal::TAtArenaSlotStart());
        else
            return ::new (slot) TNode(document);  // binds its owner, and the owners of the nodes inside it
    } catch (...) {
        internal::AbandonNodeSlot(slot);
        throw;
    }
}

// Fields read one by one through the codec, each failure reported.
struct TCursorFields {
    TkxBinaryXml& Codec;
    TkxMemoryCursor& Cursor;
    uint32_t Cardinal() { return Codec.ReadCodecCardinal(Cursor); }
    void StringRef(int32_t& id) { id = Codec.ReadStringRef(Cursor); }
};

}  // namespace

inline int32_t TkxBinaryXml::ReadStringRef(TkxMemoryCursor& cursor) {
    const uint32_t reference = ReadCodecCardinal(cursor);
    // Most references name an id the table holds already.
    if (reference != 0 && reference - 1 <= static_cast<uint32_t>(document_->SymbolTable()->EntryCount()))
        return static_cast<int32_t>(reference - 1);
    return ReadStringRefRest(cursor, reference);
}

TXmlNode* TkxBinaryXml::ReadNodeRecord(TkxMemoryCursor& cursor, TXmlNode* parent, TkxNodeList* siblings,
                                       uint32_t& subNodeCount) {
    subNodeCount = 0;
    const uint32_t kind = ReadCodecCardinal(cursor);
    if (loadFailed_) return nullptr;
    const TkxRecordLayout layout = RecordLayoutOfKind(kind);
    if (layout == TkxRecordLayout::End) return nullptr;
    if (layout == TkxRecordLayout::Unknown) {
        FailLoad(FormatText("unknown element type %lld", AsNumber(kind)));
        return nullptr;
    }

    // The node is made once its record is complete, so a record cut short
    // leaves no half-filled node behind.
    TkxRecordFields fields;
    TCursorFields source{*this, cursor};
    TkxNodeArena& arena = internal::DocumentNodeArena(*document_);
    TXmlNode* node = WithStockClassOf(
        static_cast<TkxNodeKind>(kind),
        [&]<class TNode>() -> TXmlNode* {
            constexpr TkxRecordLayout nodeLayout = LayoutOfClass<TNode>();
            ReadRecordFieldsFrom(source, nodeLayout, fields);
            if (loadFailed_) return nullptr;
            TNode* made = NewNodeIn<TNode>(arena, document_);
            ApplyRecordFields(*made, nodeLayout, fields);
            return made;
        },
        static_cast<TXmlNode*>(nullptr));
    if (!node) return nullptr;
    std::unique_ptr<TXmlNode> created(node);
    if (!siblings) return node;  // dropped with created
    siblings->Add(std::move(created));
    node->SetParentNode(parent);
    subNodeCount = fields.SubNodeCount;
    return node;
}

int32_t TkxBinaryXml::ReadStringRefRest(TkxMemoryCursor& cursor, uint32_t reference) {
    if (loadFailed_) return 0;
    TkxSymbolTable& table = *document_->SymbolTable();  // a load has a document
    if (reference == 0) {
        if (pendingEntries_) {
            // A whole entry; anything short of one is left to LoadEntry,
            // which reports it.
            const uint8_t* p = cursor.Here();
            uint32_t style = 0;
            uint32_t byteCount = 0;
            if (ReadMemoryCardinal(p, cursor.End(), style) && ReadMemoryCardinal(p, cursor.End(), byteCount) &&
                byteCount <= static_cast<size_t>(cursor.End() - p) && byteCount <= static_cast<uint32_t>(INT32_MAX)) {
                cursor.Skip(static_cast<size_t>(p - cursor.Here()) + byteCount);
                return pendingEntries_->Add(style, {reinterpret_cast<const char*>(p), byteCount});
            }
        }
        FlushPendingEntries();
        int32_t id = 0;
        size_t used = 0;
        const bool loaded = table.LoadEntry(cursor.Here(), cursor.Left(), used, id);
        cursor.Skip(used);
        if (!loaded) {
            loadFailed_ = true;  // the table has reported what it found
            return 0;
        }
        return id;
    }
    FailLoad("string ID not found");
    return 0;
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

void TkxBinaryXml::FlushPendingEntries() {
    if (pendingEntries_) pendingEntries_->Flush();
}

}  // namespace quiddoc

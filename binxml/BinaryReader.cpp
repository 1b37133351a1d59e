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
constexpr int64_t kReleaseStep = int64_t{1} << 20;
// The shortest node record (a text record: kind and a string reference).
constexpr size_t kMinRecordBytes = 2;

// A container whose sub-node records are still coming.
struct TOpenContainer {
    TkxContainerNode* Node;  // nullptr for the top level
    TkxNodeList* SubNodes;
    int64_t Outstanding;
    int64_t Unfilled;  // entries reserved for sub-nodes not read yet
};
// More records than any stream can hold.
constexpr int64_t kTopLevelOutstanding = std::numeric_limits<int64_t>::max();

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
// records, and only the end record and kinds outside the format have no
// class, so the reader needs no class test per node.
constexpr bool StockClassesFitTheirLayouts() {
    for (int kind = 0; kind < kNodeKindCount; ++kind) {
        const auto nodeKind = static_cast<TkxNodeKind>(kind);
        const TkxRecordLayout layout = RecordLayoutOfKind(static_cast<uint32_t>(kind));
        const bool classless = layout == TkxRecordLayout::End || layout == TkxRecordLayout::Unknown;
        const bool hasClass = WithStockClassOf(nodeKind, []<class TNode>() { return true; }, false);
        if (hasClass == classless) return false;
        if (hasClass && WithStockClassOf(nodeKind, []<class TNode>() { return LayoutOfClass<TNode>(); }, layout) != layout)
            return false;
    }
    return true;
}
static_assert(StockClassesFitTheirLayouts());

// A node of TNode made straight in arena, the node arena of document, for
// its tree.
template <class TNode>
[[gnu::always_inline]] inline TNode* NewNodeIn(TkxNodeArena& arena, TQuiddoc* document) {
    constexpr bool kTagged = std::is_constructible_v<TNode, TQuiddoc*, internal::TAtArenaSlotStart>;
    void* slot =
        kTagged ? arena.AllocateForTree(sizeof(TNode)) : internal::AllocateTreeNodeSlotIn(arena, sizeof(TNode));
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

}  // namespace

// The fields of a record, read from a copy of the cursor's position that
// stays in registers: a one-byte cardinal and a reference to an id the table
// holds are taken here, anything else from the cursor through the codec,
// which reports what fails. The ids the table holds are counted here, and
// counted again whenever the table may have grown.
class TkxBinaryXml::TRecordSource {
public:
    TRecordSource(TkxBinaryXml& codec, TkxMemoryCursor& cursor)
        : codec_(codec),
          cursor_(cursor),
          table_(*codec.document_->SymbolTable()),
          arena_(internal::DocumentNodeArena(*codec.document_)),
          here_(cursor.Here()),
          end_(codec.loadFailed_ ? here_ : cursor.End()) {
        TakeIdCount();
    }

    [[gnu::always_inline]] uint32_t Cardinal() {
        if (here_ < end_ && *here_ < 0x80) return *here_++;
        return Continue(CardinalRest(codec_, cursor_, here_));
    }
    [[gnu::always_inline]] void StringRef(int32_t& id) {
        const uint32_t reference = Cardinal();
        if (reference - 1 <= idCount_) {  // reference 0 wraps past every count
            id = static_cast<int32_t>(reference - 1);
            return;
        }
        id = static_cast<int32_t>(Continue(StringRefRest(codec_, cursor_, here_, reference)));
        TakeIdCount();
    }
    // After anything that may have added entries (events and messages).
    void TakeIdCount() { idCount_ = static_cast<uint32_t>(table_.EntryCount()); }
    // The cursor at the position read up to, for code that reads it.
    void Sync() { cursor_.MoveTo(here_); }

    TkxNodeArena& Arena() { return arena_; }

private:
    // Where the cursor stands after a step through the codec, and its value.
    struct TStep {
        const uint8_t* Here;
        uint32_t Value;
    };
    // The steps take the position by value, so that it never leaves the
    // registers on the common path.
    [[gnu::noinline]] static TStep CardinalRest(TkxBinaryXml& codec, TkxMemoryCursor& cursor, const uint8_t* here) {
        cursor.MoveTo(here);
        const uint32_t value = codec.ReadCodecCardinal(cursor);
        return {cursor.Here(), value};
    }
    [[gnu::noinline]] static TStep StringRefRest(TkxBinaryXml& codec, TkxMemoryCursor& cursor, const uint8_t* here,
                                                 uint32_t reference) {
        cursor.MoveTo(here);
        const int32_t id = codec.ReadStringRefRest(cursor, reference);
        return {cursor.Here(), static_cast<uint32_t>(id)};
    }
    // Continues after a step; after a failure nothing more is read here.
    uint32_t Continue(TStep step) {
        here_ = step.Here;
        if (codec_.loadFailed_) end_ = here_;
        return step.Value;
    }

    TkxBinaryXml& codec_;
    TkxMemoryCursor& cursor_;
    TkxSymbolTable& table_;
    TkxNodeArena& arena_;
    const uint8_t* here_;
    const uint8_t* end_;
    uint32_t idCount_ = 0;
};

int32_t TkxBinaryXml::ReadStringRef(TkxMemoryCursor& cursor) {
    const uint32_t reference = ReadCodecCardinal(cursor);
    // Most references name an id the table holds already.
    if (reference != 0 && reference - 1 <= static_cast<uint32_t>(document_->SymbolTable()->EntryCount()))
        return static_cast<int32_t>(reference - 1);
    return ReadStringRefRest(cursor, reference);
}

// The node is made once its record is complete, so a record cut short leaves
// no half-filled node behind.
[[gnu::always_inline]] inline TXmlNode* TkxBinaryXml::ReadRecord(TRecordSource& source, TXmlNode* parent,
                                                                 TkxNodeList* siblings, uint32_t& subNodeCount) {
    subNodeCount = 0;
    const uint32_t kind = source.Cardinal();
    if (loadFailed_) {
        source.Sync();
        return nullptr;
    }
    TkxRecordFields fields;
    TXmlNode* node = nullptr;
    if (kind < static_cast<uint32_t>(kNodeKindCount))
        node = WithStockClassOf(
            static_cast<TkxNodeKind>(kind),
            [&]<class TNode>() __attribute__((always_inline)) -> TXmlNode* {
                constexpr TkxRecordLayout layout = LayoutOfClass<TNode>();
                ReadRecordFieldsFrom<layout>(source, fields);
                if (loadFailed_) return nullptr;
                TNode* made = NewNodeIn<TNode>(source.Arena(), document_);
                ApplyRecordFields<layout>(*made, fields);
                return made;
            },
            static_cast<TXmlNode*>(nullptr));
    source.Sync();
    if (!node) {
        // Only the end record and a kind without class make no node.
        if (!loadFailed_ && RecordLayoutOfKind(kind) == TkxRecordLayout::Unknown)
            FailLoad(FormatText("unknown element type %lld", AsNumber(kind)));
        return nullptr;
    }
    std::unique_ptr<TXmlNode> created(node);
    if (!siblings) return node;  // dropped with created
    siblings->AddLoaded(std::move(created), parent);
    subNodeCount = fields.SubNodeCount;
    return node;
}

TXmlNode* TkxBinaryXml::ReadNodeRecord(TkxMemoryCursor& cursor, TXmlNode* parent, TkxNodeList* siblings,
                                       uint32_t& subNodeCount) {
    TRecordSource source(*this, cursor);
    return ReadRecord(source, parent, siblings, subNodeCount);
}

void TkxBinaryXml::ReadNodeTree(TkxMemoryCursor& cursor) {
    TQuiddoc& document = RequireDocument();
    // The innermost open container is the last entry; the first stands for
    // the top level, which never completes. The vector keeps its capacity,
    // so it grows only when a new depth is reached.
    std::vector<TOpenContainer> open{{nullptr, &document.TopLevelNodes(), kTopLevelOutstanding, 0}};
    TOpenContainer* innermost = &open.back();
    int64_t nodeCount = 0;
    int64_t untilProgress = kProgressInterval;
    int64_t released = cursor.Position();
    TkxPendingEntries pending(*document.SymbolTable());
    struct TPendingScope {
        TkxPendingEntries*& Slot;
        ~TPendingScope() { Slot = nullptr; }
    } scope{pendingEntries_ = &pending};
    TRecordSource source(*this, cursor);
    // Between records: inline entries indexed when a handler may look them
    // up, progress reported, what is
    // read given back (nodes hold ids, not bytes of the source).
    const auto progress = [&] {
        if (document.OnStreamProgress) pending.Flush();
        document.FireProgress(cursor.Position());
        source.TakeIdCount();
        if (mappedSource_ && cursor.Position() - released >= kReleaseStep) {
            released = cursor.Position();
            mappedSource_->Release(released);
        }
    };
    // Entries reserved in the open containers' lists and not filled yet. The
    // records of different containers do not overlap, so together they never
    // exceed the records that the bytes left can hold: a stream of nested
    // containers that each claim a huge count reserves no more than a flat one.
    int64_t unfilled = 0;
    uint32_t subNodeCount = 0;
    while (TXmlNode* node = ReadRecord(source, innermost->Node, innermost->SubNodes, subNodeCount)) {
        ++nodeCount;
        if (innermost->Unfilled > 0) {
            --innermost->Unfilled;
            --unfilled;
        }
        if (subNodeCount > 0) {
            // Only records of a container layout carry a count, and the
            // class of their node fits it.
            auto* container = static_cast<TkxContainerNode*>(node);
            // Sized once from the count, within what the bytes left hold
            // beyond the entries reserved already.
            const int64_t fits = static_cast<int64_t>(cursor.Left() / kMinRecordBytes) - unfilled;
            const int64_t reserved = std::clamp<int64_t>(fits, 0, subNodeCount);
            container->SubNodes().ReserveForLoad(
                static_cast<int>(std::min<int64_t>(reserved, std::numeric_limits<int32_t>::max())), container);
            open.push_back({container, container->SubNodeList(), subNodeCount, reserved});
            innermost = &open.back();
            unfilled += reserved;
        } else {
            // This record may complete several containers at once.
            while (--innermost->Outstanding == 0) {
                unfilled -= innermost->Unfilled;
                open.pop_back();
                innermost = &open.back();
            }
        }
        if (--untilProgress == 0) {
            untilProgress = kProgressInterval;
            progress();
        }
    }
    if (untilProgress == kProgressInterval) progress();  // the count ended on a multiple of the interval
    pending.Flush();

    if (open.size() > 1) {
        if (!loadFailed_) FailLoad("binary node records end inside an open container");
        for (size_t depth = 1; depth < open.size(); ++depth) FitIndicesToSubNodes(*open[depth].Node);
    }
    Report(mlInfo, FormatText("total node count: %lld", AsNumber(nodeCount)));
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

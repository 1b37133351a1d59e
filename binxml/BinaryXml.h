// TkxBinaryXml: reads and writes one document in the binary XML form: a
// header, the string table block, then one record per node in document order.
//
//   "$BXM"  version  coder name (4 bytes)  0A  [plain size]  payload
//
// Every number is a packed cardinal. The payload is the string table block
// followed by the node records, passed through OnEncode / OnDecode when the
// coder name is not "none".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "binxml/MemoryCursor.h"
#include "binxml/RecordLayout.h"
#include "binxml/StreamPrimitives.h"
#include "kxDebug/kxDebug.h"
#include "platform/FunctionType.h"
#include "platform/Stream.h"
#include "platform/UniquePtr.h"
#include "quiddoc/NodeKind.h"

namespace quiddoc {

class TQuiddoc;
class TXmlNode;
class TkxByteOutput;
class TkxFastMemStream;
class TkxLayoutFitCache;
class TkxMappedMemStream;
class TkxNodeList;
class TkxPendingEntries;
struct TkxRecordFields;
struct TkxValueField;

constexpr std::string_view BinaryXmlSignature = "$BXM";
constexpr uint32_t BinaryXmlVersion = 2;
constexpr std::string_view BinaryXmlUncodedName = "none";
constexpr uint8_t BinaryXmlReservedByte = 0x0A;

// A coder of the payload. Encoding: source holds the plain payload at
// position 0, target is empty, plainSize is the source's size and coderName
// arrives empty; the handler must set it to exactly four characters.
// Decoding: source holds the coded payload at position 0, target is empty,
// plainSize is the size recorded in the header and coderName the name read.
using TkxCoderEvent =
    std::function<void(TStream& source, TStream& target, int64_t plainSize, std::string& coderName)>;

// Maps one string id field of a node to its new value.
using TkxStringIdMap = std::function<int32_t(int32_t id)>;

class TkxBinaryXml : public TDebugComponent {
public:
    // Messages climb the owner chain (normally to the document).
    explicit TkxBinaryXml(TComponent* owner = nullptr);
    ~TkxBinaryXml() override;
    const char* ClassName() const override { return "TkxBinaryXml"; }

    // Writes Document from the stream's position. With OnEncode set the
    // stream is repositioned and cut to the coded length, so it must be able
    // to seek and change its size.
    virtual void SaveToStream(TStream& stream);
    // Reads a whole binary stream into Document, from the stream's position.
    // A memory stream is read in place, and a coded payload is decoded back
    // into it; any other stream is first copied into memory from its
    // position on. Malformed input never raises (but for a malformed plain
    // size of a coded payload, which fails with EFilerError before the
    // document is touched): it ends the load with an mlFailure message and
    // keeps the nodes read completely so far.
    virtual void LoadFromStream(TStream& stream);
    // The named file, mapped when it is large and read otherwise
    // (kxStreams/MappedMemStream.h), through LoadFromStream. Fails with
    // EReadError, keeping no nodes, when a mapped file is cut short while it
    // is read.
    void LoadFromFile(const std::string& fileName);
    // SaveToStream into memory, then into the named file (created or emptied).
    void SaveToFile(const std::string& fileName);

    TQuiddoc* Document() const { return document_; }
    void SetDocument(TQuiddoc* document) { document_ = document; }
    // Old id -> new id of the latest PrepareStringIds.
    const std::vector<int32_t>& IdRemap() const { return idRemap_; }
    // True when the latest load ended early on malformed input.
    bool LoadFailed() const { return loadFailed_; }

    TkxCoderEvent OnEncode;
    TkxCoderEvent OnDecode;

    // Reading steps. After a failure every further read gives 0 and reads
    // nothing, so one malformed spot yields one message.
    // One cardinal; "invalid cardinal reader" for a number of more than five
    // bytes, "unexpected end of binary stream" when the bytes end inside it.
    uint32_t ReadCodecCardinal(TStream& stream);
    uint32_t ReadCodecCardinal(TkxMemoryCursor& cursor) {
        if (loadFailed_) return 0;
        uint32_t value = 0;
        const TkxCardinalStep step = cursor.ReadCardinal(value);
        return step == TkxCardinalStep::Done ? value : FailCardinal(step);
    }
    // The node records from the cursor up to the end record, without
    // recursion: the open containers and their outstanding sub-node counts
    // are kept per depth. Leaves the cursor after the bytes read.
    void ReadNodeTree(TkxMemoryCursor& cursor);
    // Reads one record and, when it is a node, creates it and appends it to
    // siblings, the sub-node list of parent (the top level when parent is
    // nullptr; without list the node is dropped). Answers the node, or
    // nullptr for the end record and on failure; subNodeCount receives the
    // record's sub-node count (0 without one).
    TXmlNode* ReadNodeRecord(TkxMemoryCursor& cursor, TXmlNode* parent, TkxNodeList* siblings,
                             uint32_t& subNodeCount);
    // A string reference: r = id + 1, or 0 followed by an entry that is
    // appended to the string table. An id the table does not hold fails.
    int32_t ReadStringRef(TkxMemoryCursor& cursor);

    // Writing steps.
    // Renumbers the document's string ids by use (most used first) and
    // leaves the new numbering in the document; fills IdRemap.
    void PrepareStringIds();
    // Applies map to each string id field of node in record order and stores
    // the results back.
    static void VisitStringIds(TXmlNode& node, const TkxStringIdMap& map);
    // Every node in document order, then the end record.
    void WriteNodeRecords(TStream& stream);
    void WriteNodeRecord(TStream& stream, const TXmlNode& node);
    // id + 1 for the shared strings of the table block; otherwise 0 and the
    // entry itself.
    void WriteStringRef(TStream& stream, int32_t id);
    void WriteCodecCardinal(TStream& stream, uint32_t value);

private:
    TQuiddoc& RequireDocument() const;
    void Report(TkxMessageLevel level, const std::string& text) { EmitMessage(this, level, text); }
    // Reports at mlFailure and marks the load as failed.
    void FailLoad(const std::string& text);

    // Reading.
    void LoadFromMemory(TkxFastMemStream& stream);
    bool ReadHeader(TkxMemoryCursor& cursor, std::string& coderName);
    // The string table block and the node records.
    void LoadPayload(TkxMemoryCursor& cursor);
    // Replaces the coded payload at payloadStart by what OnDecode gives.
    bool DecodePayload(TStream& stream, int64_t payloadStart, std::string coderName);
    // Reports a cardinal that did not come out whole and answers 0.
    uint32_t FailCardinal(TkxCardinalStep step);
    // ReadStringRef past a reference to an id the table holds.
    int32_t ReadStringRefRest(TkxMemoryCursor& cursor, uint32_t reference);
    // The fields of the node records, with the document's string table and
    // node arena at hand.
    class TRecordSource;
    // ReadNodeRecord from source.
    TXmlNode* ReadRecord(TRecordSource& source, TXmlNode* parent, TkxNodeList* siblings, uint32_t& subNodeCount);

    // Writing.
    class TIdRenumbering;
    // Renumbers the string ids by use and puts the string table block and
    // the node records; answers the number of nodes.
    int64_t PutPayload(TkxByteOutput& out);
    void ReportNodeCount(int64_t nodeCount);
    // Counts the uses of the strings and orders the table by them (IdRemap).
    void OrderStringsByUse(const TIdRenumbering& renumbering);
    // The record fields of node; false when its class does not fit its kind.
    bool TakeRecordFields(const TXmlNode& node, uint32_t kind, TkxRecordLayout layout, TkxLayoutFitCache& fitCache,
                          TkxRecordFields& fields);
    // Gives the fields and the node their new string ids.
    void RenumberRecordFields(TXmlNode& node, TkxRecordLayout layout, bool fits, const TIdRenumbering& renumbering,
                              TkxRecordFields& fields);
    // Every node in document order with its record fields taken and
    // renumbered: visit(node, kind, layout, fits, fields).
    template <class Visit>
    void ForEachRenumberedRecord(const TIdRenumbering& renumbering, Visit&& visit);
    void PutNodeRecord(TkxByteOutput& out, const TXmlNode& node, uint32_t kind, TkxRecordLayout layout, bool fits,
                       const TkxRecordFields& fields);
    void PutNodeRecord(TkxByteOutput& out, const TXmlNode& node, TkxLayoutFitCache& fitCache);
    // Replaces the payload from payloadStart on by what OnEncode gives.
    void EncodePayload(TStream& stream, int64_t coderNameAt, int64_t payloadStart);

    TQuiddoc* document_ = nullptr;
    std::vector<int32_t> idRemap_;
    bool loadFailed_ = false;
    // The stream of the current load when it is a mapped file, whose pages
    // are given back as the records are read.
    TkxMappedMemStream* mappedSource_ = nullptr;
    // The inline entries of ReadNodeTree waiting to be indexed.
    TkxPendingEntries* pendingEntries_ = nullptr;
    // Indexes them; before every message, progress event and table lookup.
    void FlushPendingEntries();
};

}  // namespace quiddoc

// Saving binary XML: the header, the renumbering of the string ids by use,
// the string table block of the shared strings and the node records, with an
// optional encoding of the payload.
//
// The payload is built in one memory block and reaches the stream in one
// write. Saving walks the nodes twice: once to count the uses of each
// string, once to renumber each node's ids and write its record.
#include <vector>

#include "binxml/BinaryXml.h"
#include "binxml/ByteOutput.h"
#include "binxml/LayoutFitCache.h"
#include "binxml/RecordFields.h"
#include "kxStreams/FastMemStream.h"
#include "kxStringTable/kxStringTable.h"
#include "platform/AtomicFile.h"
#include "platform/Format.h"
#include "quiddoc/Attribute.h"
#include "quiddoc/Document.h"
#include "quiddoc/DtdNodes.h"
#include "quiddoc/Element.h"
#include "quiddoc/TextNodes.h"

namespace quiddoc {

namespace {

// holder: a text node or an attribute.
template <class THolder>
void MapValueId(THolder& holder, const TkxStringIdMap& map) {
    holder.SetValueId(map(holder.ValueId()));
}

// Visits every node the NextInTree walk reaches from the first top-level item, in that order. When
// the document has no top-level items, FirstItem gives null and nothing is visited.
template <class Visit>
void ForEachNode(const TQuiddoc& document, Visit&& visit) {
    const TkxNodeList& nodes = document.TopLevelNodes();
    for (TXmlNode* node = nodes.FirstItem(); node; node = nodes.NextInTree(node)) visit(*node);
}

// An entry is its table style, its byte count, then its text bytes, in that order.
void PutEntry(TkxByteOutput& out, const TkxSymbolTable& table, int32_t id, const TkxSymbol& entry) {
    out.PutCardinal(table.StyleOf(id));
    out.PutCardinal(static_cast<uint32_t>(entry.ByteCount));
    out.PutText(entry.View());
}

// id + 1 for the shared strings of the table block; otherwise 0 and the
// entry itself. An id the table does not hold is written as the empty text,
// the text it reads as; the record stays complete.
void PutStringRef(TkxByteOutput& out, int32_t id, const TkxSymbolTable& table) {
    const TkxSymbol* entry = table.Symbol(id);
    if (entry == nullptr) {
        out.PutCardinal(1);
    } else if (id <= table.RepeatedCount()) {
        out.PutCardinal(static_cast<uint32_t>(id) + 1);
    } else {
        out.PutCardinal(0);
        PutEntry(out, table, id, *entry);
    }
}

// Layouts with a container head write the head first, then their own fields. Only Text writes a
// value without a quote style. Container, End and Unknown add nothing after the head.
void PutRecordFields(TkxByteOutput& out, TkxRecordLayout layout, const TkxRecordFields& fields,
                     const TkxSymbolTable& table) {
    const auto putStringRef = [&out, &table](int32_t id) { PutStringRef(out, id, table); };
    const auto putValue = [&](const TkxValueField& field, bool quoted) {
        putStringRef(field.ValueId);
        if (quoted) out.PutCardinal(field.QuoteStyle);
    };
    // The head order (sub-node count, head count, value index + 1) is part of the record form and
    // must match what the reader expects.
    if (HasContainerHead(layout)) {
        out.PutCardinal(fields.SubNodeCount);
        out.PutCardinal(fields.HeadCount);
        out.PutCardinal(fields.ValueIndexPlusOne);
    }
    switch (layout) {
        case TkxRecordLayout::Element:
            putStringRef(fields.NameId);
            out.PutCardinal(fields.ClosingStyle);
            break;
        case TkxRecordLayout::DocType:
            putStringRef(fields.NameId);
            putStringRef(fields.ExternalId);
            putValue(fields.SystemLiteral, true);
            putValue(fields.PublicLiteral, true);
            break;
        case TkxRecordLayout::Attribute:
            putStringRef(fields.NameId);
            putValue(fields.Value, true);
            break;
        case TkxRecordLayout::Text: putValue(fields.Value, false); break;
        case TkxRecordLayout::QuotedText: putValue(fields.Value, true); break;
        case TkxRecordLayout::Container:
        case TkxRecordLayout::End:
        case TkxRecordLayout::Unknown: break;
    }
}

}  // namespace

// How a save renumbers string ids: an id first becomes the entry that holds
// its text (the earlier entry of a text that a loaded stream held twice; the
// empty text for an id the table does not hold), then that entry's new id.
class TkxBinaryXml::TIdRenumbering {
public:
    // kept_ is built only when the table holds duplicates; otherwise it stays empty and KeptEntry
    // passes ids through. Each id maps to whatever FindId answers for its text, or to itself when
    // FindId answers a negative value. Slot 0 stays 0.
    explicit TIdRenumbering(TkxSymbolTable& table) : entryCount_(table.EntryCount()) {
        if (!table.HoldsDuplicates()) return;
        kept_.assign(static_cast<size_t>(entryCount_) + 1, 0);
        for (int32_t id = 1; id <= entryCount_; ++id) {
            const int32_t first = table.FindId(table.TextView(id));
            kept_[static_cast<size_t>(id)] = first >= 0 ? first : id;
        }
    }

    // Ids of 0 or less, or above the entry count taken at construction, give 0. With entryCount_
    // 10, id 11 gives 0, as does -1.
    int32_t KeptEntry(int32_t id) const {
        if (id <= 0 || id > entryCount_) return 0;
        return kept_.empty() ? id : kept_[static_cast<size_t>(id)];
    }

private:
    int32_t entryCount_;
    std::vector<int32_t> kept_;
};

// The position of the four-byte coder name is kept so EncodePayload can overwrite "none" later.
// The payload starts right after the reserved byte.
void TkxBinaryXml::SaveToStream(TStream& stream) {
    WriteStreamText(stream, BinaryXmlSignature);
    WriteCodecCardinal(stream, BinaryXmlVersion);
    const int64_t coderNameAt = stream.Position();
    WriteStreamText(stream, BinaryXmlUncodedName);
    stream.WriteBuffer(&BinaryXmlReservedByte, 1);
    const int64_t payloadStart = stream.Position();

    TkxByteOutput payload;
    const int64_t nodeCount = PutPayload(payload);
    stream.WriteBuffer(payload.Data(), static_cast<int64_t>(payload.Size()));
    ReportNodeCount(nodeCount);
    // The node count is reported before encoding, so it is reported even when the coder name turns
    // out wrong.
    if (OnEncode) EncodePayload(stream, coderNameAt, payloadStart);
}

void TkxBinaryXml::SaveToFile(const std::string& fileName) {
    // Encoding repositions and cuts the stream, so the coded form is built in a memory stream and
    // only then written to the file.
    if (OnEncode) {
        TkxFastMemStream memory;
        SaveToStream(memory);
        TAtomicFile file(fileName);
        file.WriteBuffer(memory.Memory(), memory.Size());
        file.Commit();
        return;
    }
    // The same header fields, in the same order, as SaveToStream writes; the whole file then goes
    // out in one WriteBuffer before Commit.
    TkxByteOutput form;
    form.PutText(BinaryXmlSignature);
    form.PutCardinal(BinaryXmlVersion);
    form.PutText(BinaryXmlUncodedName);
    form.PutBytes(&BinaryXmlReservedByte, 1);
    const int64_t nodeCount = PutPayload(form);
    ReportNodeCount(nodeCount);
    TAtomicFile file(fileName);
    file.WriteBuffer(form.Data(), static_cast<int64_t>(form.Size()));
    file.Commit();
}

void TkxBinaryXml::ReportNodeCount(int64_t nodeCount) {
    Report(mlInfo, FormatText("total node count: %lld", AsNumber(nodeCount)));
}

// Each walk uses a fresh fit cache. Renumbering reads idRemap_, so OrderStringsByUse must have run
// with the same renumbering first. Node ids are changed in place before visit sees the fields.
template <class Visit>
void TkxBinaryXml::ForEachRenumberedRecord(const TIdRenumbering& renumbering, Visit&& visit) {
    TkxLayoutFitCache fitCache;
    ForEachNode(RequireDocument(), [&](TXmlNode& node) {
        const auto kind = static_cast<uint32_t>(node.GetKind());
        const TkxRecordLayout layout = RecordLayoutOfKind(kind);
        TkxRecordFields fields;
        const bool fits = TakeRecordFields(node, kind, layout, fitCache, fields);
        RenumberRecordFields(node, layout, fits, renumbering, fields);
        visit(node, kind, layout, fits, fields);
    });
}

// The order matters. The renumbering is taken while the table still has its old numbering.
// OrderStringsByUse then reorders the table and fills idRemap_. Only after that are RepeatedCount
// and the shared entries read.
int64_t TkxBinaryXml::PutPayload(TkxByteOutput& out) {
    TQuiddoc& document = RequireDocument();
    TkxSymbolTable& table = *document.SymbolTable();
    const TIdRenumbering renumbering(table);
    OrderStringsByUse(renumbering);

    const int32_t shared = table.RepeatedCount();
    out.PutCardinal(static_cast<uint32_t>(shared));
    // Shared entries go out in their new order, ids 1 to shared; references below point at them as
    // id + 1.
    for (int32_t id = 1; id <= shared; ++id) PutEntry(out, table, id, *table.Symbol(id));

    int64_t nodeCount = 0;
    ForEachRenumberedRecord(renumbering, [&](TXmlNode& node, uint32_t kind, TkxRecordLayout layout, bool fits,
                                             const TkxRecordFields& fields) {
        PutNodeRecord(out, node, kind, layout, fits, fields);
        ++nodeCount;
    });
    // The end record is the EndTag kind alone, with no fields.
    out.PutCardinal(static_cast<uint32_t>(TkxNodeKind::EndTag));
    return nodeCount;
}

// Copies the plain bytes from payloadStart up to the current end into memory, then hands them to
// OnEncode. A coder name of any length other than four leaves the plain form in place and the
// stream at its end.
void TkxBinaryXml::EncodePayload(TStream& stream, int64_t coderNameAt, int64_t payloadStart) {
    const int64_t payloadEnd = stream.Position();
    TkxFastMemStream plain(payloadEnd - payloadStart);
    stream.SetPosition(payloadStart);
    plain.CopyFrom(stream, payloadEnd - payloadStart);
    plain.SetPosition(0);
    TkxFastMemStream coded;
    std::string coderName;
    OnEncode(plain, coded, plain.Size(), coderName);
    if (coderName.size() != BinaryXmlUncodedName.size()) {
        Report(mlFailure, "coder name length <> 4");
        stream.SetPosition(payloadEnd);  // the uncoded form stays as written
        return;
    }
    stream.SetPosition(coderNameAt);
    WriteStreamText(stream, coderName);
    stream.SetPosition(payloadStart);
    // The plain size is written at payloadStart in place of the plain bytes, and the coded bytes
    // follow it. SetSize then drops whatever plain bytes lay beyond the coded end. For example, a
    // 5000-byte payload coded to 1200 bytes ends at payloadStart plus the size cardinal plus 1200.
    WritePackedCardinal(stream, static_cast<uint32_t>(plain.Size()));  // low 32 bits
    stream.CopyFrom(coded, 0);
    stream.SetSize(stream.Position());
}

// The same renumbering PutPayload does, with nothing written; the nodes keep their new ids.
void TkxBinaryXml::PrepareStringIds() {
    TQuiddoc& document = RequireDocument();
    const TIdRenumbering renumbering(*document.SymbolTable());
    OrderStringsByUse(renumbering);
    ForEachRenumberedRecord(renumbering, [](TXmlNode&, uint32_t, TkxRecordLayout, bool, const TkxRecordFields&) {});
}

void TkxBinaryXml::OrderStringsByUse(const TIdRenumbering& renumbering) {
    TQuiddoc& document = RequireDocument();
    TkxSymbolTable& table = *document.SymbolTable();
    // Slot 0 stays unused, because countUse skips the 0 that KeptEntry gives for ids the table
    // does not hold.
    std::vector<uint32_t> uses(static_cast<size_t>(table.EntryCount()) + 1, 0);
    const auto countUse = [&](int32_t id) {
        const int32_t entry = renumbering.KeptEntry(id);
        if (entry != 0) ++uses[static_cast<size_t>(entry)];
        return id;
    };
    TkxLayoutFitCache fits;
    ForEachNode(document, [&](TXmlNode& node) {
        const auto kind = static_cast<uint32_t>(node.GetKind());
        const TkxRecordLayout layout = RecordLayoutOfKind(kind);
        // Unknown layouts are not counted, matching PutNodeRecord, which writes no fields for
        // them.
        if (layout == TkxRecordLayout::Unknown) return;
        if (!fits.Fits(node, kind, layout)) {
            VisitStringIds(node, countUse);
            return;
        }
        TkxRecordFields fields;
        GatherRecordFields(node, layout, true, fields);
        ForEachStringId(fields, layout, countUse);
    });
    // idRemap_ is sized like uses, one slot per entry plus slot 0, before OrderByUse fills it.
    idRemap_.assign(uses.size(), 0);
    table.OrderByUse(uses, idRemap_);
}

bool TkxBinaryXml::TakeRecordFields(const TXmlNode& node, uint32_t kind, TkxRecordLayout layout,
                                    TkxLayoutFitCache& fitCache, TkxRecordFields& fields) {
    // An Unknown layout answers true and leaves fields as constructed; PutNodeRecord never writes
    // them.
    if (layout == TkxRecordLayout::Unknown) return true;
    const bool fits = fitCache.Fits(node, kind, layout);
    // A node of the wrong class gets neutral fields, but for its container
    // head.
    GatherRecordFields(node, layout, fits, fields);
    return fits;
}

void TkxBinaryXml::RenumberRecordFields(TXmlNode& node, TkxRecordLayout layout, bool fits,
                                        const TIdRenumbering& renumbering, TkxRecordFields& fields) {
    // An id the table does not hold goes through KeptEntry's 0 to idRemap_[0].
    const auto newId = [&](int32_t id) { return idRemap_[static_cast<size_t>(renumbering.KeptEntry(id))]; };
    // VisitStringIds only touches a node whose class matches its layout, so it changes nothing
    // when the cast fails.
    if (!fits) {
        // Renumbered as far as the node's class has the fields; the record
        // keeps its neutral fields.
        VisitStringIds(node, newId);
        return;
    }
    // The renumbered fields are stored back, so the document ends up with the same ids the record
    // carries.
    ForEachStringId(fields, layout, [&](int32_t& id) { id = newId(id); });
    StoreStringIds(node, layout, fields);
}

void TkxBinaryXml::PutNodeRecord(TkxByteOutput& out, const TXmlNode& node, uint32_t kind, TkxRecordLayout layout,
                                 bool fits, const TkxRecordFields& fields) {
    // The kind always comes first. An Unknown layout gets the kind alone and a warning, and the
    // name lookup is bounds-checked against kNodeKindCount.
    out.PutCardinal(kind);
    if (layout == TkxRecordLayout::Unknown) {
        const char* kindName = kind < static_cast<uint32_t>(kNodeKindCount) ? NodeKindNames[kind] : "Error";
        Report(mlWarning, FormatText("unknown %s \"%s\"", kindName, node.GetName().c_str()));
        return;
    }
    // A node that does not fit still gets a complete record with its neutral fields, so the stream
    // stays readable.
    if (!fits) Report(mlFailure, "wrong element type");
    PutRecordFields(out, layout, fields, *RequireDocument().SymbolTable());
}

void TkxBinaryXml::VisitStringIds(TXmlNode& node, const TkxStringIdMap& map) {
    // Dispatches on the layout of the node's kind; each branch acts only when the dynamic_cast
    // succeeds.
    switch (RecordLayoutOfKind(static_cast<uint32_t>(node.GetKind()))) {
        case TkxRecordLayout::Element:
            if (auto* element = dynamic_cast<TkxElement*>(&node)) element->SetNameId(map(element->NameId()));
            break;
        case TkxRecordLayout::Attribute:
            if (auto* attribute = dynamic_cast<TkxAttribute*>(&node)) {
                attribute->SetNameId(map(attribute->NameId()));
                MapValueId(*attribute, map);
            }
            break;
        case TkxRecordLayout::Text:
        case TkxRecordLayout::QuotedText:
            if (auto* text = dynamic_cast<TkxCharData*>(&node)) MapValueId(*text, map);
            break;
        case TkxRecordLayout::DocType:
            if (auto* docType = dynamic_cast<TkxDocType*>(&node)) {
                docType->SetNameId(map(docType->NameId()));
                MapValueId(*docType->ExternalId(), map);
                MapValueId(*docType->SystemLiteral(), map);
                MapValueId(*docType->PublicLiteral(), map);
            }
            break;
        case TkxRecordLayout::Container:
        case TkxRecordLayout::End:
        case TkxRecordLayout::Unknown: break;
    }
}

// No renumbering happens here. Ids are written as the nodes hold them, and the shared-or-inline
// choice follows the table's current RepeatedCount. One fit cache serves the whole walk.
void TkxBinaryXml::WriteNodeRecords(TStream& stream) {
    TkxByteOutput out;
    TkxLayoutFitCache fitCache;
    int64_t nodeCount = 0;
    ForEachNode(RequireDocument(), [&](const TXmlNode& node) {
        PutNodeRecord(out, node, fitCache);
        ++nodeCount;
    });
    out.PutCardinal(static_cast<uint32_t>(TkxNodeKind::EndTag));
    stream.WriteBuffer(out.Data(), static_cast<int64_t>(out.Size()));
    ReportNodeCount(nodeCount);
}

// One record with a fresh fit cache and no end record after it.
void TkxBinaryXml::WriteNodeRecord(TStream& stream, const TXmlNode& node) {
    TkxByteOutput out;
    TkxLayoutFitCache fitCache;
    PutNodeRecord(out, node, fitCache);
    stream.WriteBuffer(out.Data(), static_cast<int64_t>(out.Size()));
}

// Takes the fields without renumbering them and writes the record.
void TkxBinaryXml::PutNodeRecord(TkxByteOutput& out, const TXmlNode& node, TkxLayoutFitCache& fitCache) {
    const auto kind = static_cast<uint32_t>(node.GetKind());
    const TkxRecordLayout layout = RecordLayoutOfKind(kind);
    TkxRecordFields fields;
    const bool fits = TakeRecordFields(node, kind, layout, fitCache, fields);
    PutNodeRecord(out, node, kind, layout, fits, fields);
}

// Uses the same reference rule as the records, against the document's current table.
void TkxBinaryXml::WriteStringRef(TStream& stream, int32_t id) {
    TkxByteOutput out;
    PutStringRef(out, id, *RequireDocument().SymbolTable());
    stream.WriteBuffer(out.Data(), static_cast<int64_t>(out.Size()));
}

}  // namespace quiddoc

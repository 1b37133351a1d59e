// Saving binary XML: the header, the renumbering of the string ids by use,
// the string table block of the shared strings and the node records, with an
// optional encoding of the payload.
#include <vector>

#include "binxml/BinaryXml.h"
#include "binxml/RecordFields.h"
#include "kxStreams/FastMemStream.h"
#include "kxStringTable/kxStringTable.h"
#include "platform/Format.h"
#include "quiddoc/Attribute.h"
#include "quiddoc/Document.h"
#include "quiddoc/DtdNodes.h"
#include "quiddoc/Element.h"
#include "quiddoc/TextNodes.h"

namespace quiddoc {

namespace {

long long AsNumber(int64_t value) { return static_cast<long long>(value); }

void MapValueId(TkxCharData& text, const TkxStringIdMap& map) { text.SetValueId(map(text.ValueId())); }

template <class Visit>
void ForEachNode(const TQuiddoc& document, Visit&& visit) {
    const TkxNodeList& nodes = document.TopLevelNodes();
    for (TXmlNode* node = nodes.FirstItem(); node; node = nodes.NextInTree(node)) visit(*node);
}

}  // namespace

void TkxBinaryXml::SaveToStream(TStream& stream) {
    TQuiddoc& document = RequireDocument();
    WriteStreamText(stream, BinaryXmlSignature);
    WriteCodecCardinal(stream, BinaryXmlVersion);
    const int64_t coderNameAt = stream.Position();
    WriteStreamText(stream, BinaryXmlUncodedName);
    stream.WriteBuffer(&BinaryXmlReservedByte, 1);
    const int64_t payloadStart = stream.Position();

    PrepareStringIds();
    TkxSymbolTable& table = *document.SymbolTable();
    table.StoreEntries(stream, table.RepeatedCount());
    WriteNodeRecords(stream);
    if (OnEncode) EncodePayload(stream, coderNameAt, payloadStart);
}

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
    WritePackedCardinal(stream, static_cast<uint32_t>(plain.Size()));  // low 32 bits
    stream.CopyFrom(coded, 0);
    stream.SetSize(stream.Position());
}

void TkxBinaryXml::PrepareStringIds() {
    TQuiddoc& document = RequireDocument();
    TkxSymbolTable& table = *document.SymbolTable();
    const int32_t entryCount = table.EntryCount();
    // The entry each id stands for: itself, or the earlier entry of the same
    // text when a loaded stream held a text twice, so that a save writes
    // every text once.
    std::vector<int32_t> kept(static_cast<size_t>(entryCount) + 1, 0);
    for (int32_t id = 1; id <= entryCount; ++id) {
        const int32_t first = table.FindId(table.TextView(id));
        kept[static_cast<size_t>(id)] = first >= 0 ? first : id;
    }
    idRemap_.assign(static_cast<size_t>(entryCount) + 1, 0);
    table.ResetUses();
    // An id the table does not hold (a stale one) reads as the empty text;
    // it becomes the empty text's id.
    const TkxStringIdMap countUse = [&](int32_t id) {
        const int32_t entry = id > 0 && id <= entryCount ? kept[static_cast<size_t>(id)] : 0;
        if (entry != 0) table.CountUse(entry);
        return entry;
    };
    ForEachNode(document, [&](TXmlNode& node) { VisitStringIds(node, countUse); });
    table.OrderByUse(idRemap_);
    const TkxStringIdMap renumber = [this](int32_t id) { return idRemap_[static_cast<size_t>(id)]; };
    ForEachNode(document, [&](TXmlNode& node) { VisitStringIds(node, renumber); });
}

void TkxBinaryXml::VisitStringIds(TXmlNode& node, const TkxStringIdMap& map) {
    switch (RecordLayoutOfKind(static_cast<uint32_t>(node.GetKind()))) {
        case TkxRecordLayout::Element:
            if (auto* element = dynamic_cast<TkxElement*>(&node)) element->SetNameId(map(element->NameId()));
            break;
        case TkxRecordLayout::Attribute:
            if (auto* attribute = dynamic_cast<TkxAttribute*>(&node)) {
                attribute->SetNameId(map(attribute->NameId()));
                MapValueId(*attribute->CoreValue(), map);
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

void TkxBinaryXml::WriteNodeRecords(TStream& stream) {
    int64_t nodeCount = 0;
    ForEachNode(RequireDocument(), [&](TXmlNode& node) {
        WriteNodeRecord(stream, node);
        ++nodeCount;
    });
    WriteCodecCardinal(stream, static_cast<uint32_t>(TkxNodeKind::EndTag));
    Report(mlInfo, FormatText("total node count: %lld", AsNumber(nodeCount)));
}

void TkxBinaryXml::WriteNodeRecord(TStream& stream, const TXmlNode& node) {
    const auto kind = static_cast<uint32_t>(node.GetKind());
    WriteCodecCardinal(stream, kind);
    const TkxRecordLayout layout = RecordLayoutOfKind(kind);
    if (layout == TkxRecordLayout::Unknown) {
        const char* kindName = kind < static_cast<uint32_t>(kNodeKindCount) ? NodeKindNames[kind] : "Error";
        Report(mlWarning, FormatText("unknown %s \"%s\"", kindName, node.GetName().c_str()));
        return;
    }
    TkxRecordFields fields;
    // A node of the wrong class still gets a complete record of neutral
    // fields, so a reader stays in step.
    if (!GatherRecordFields(node, layout, fields)) Report(mlFailure, "wrong element type");
    WriteRecordFields(stream, layout, fields);
}

void TkxBinaryXml::WriteRecordFields(TStream& stream, TkxRecordLayout layout, const TkxRecordFields& fields) {
    if (HasContainerHead(layout)) {
        WriteCodecCardinal(stream, fields.SubNodeCount);
        WriteCodecCardinal(stream, fields.HeadCount);
        WriteCodecCardinal(stream, fields.ValueIndexPlusOne);
    }
    switch (layout) {
        case TkxRecordLayout::Element:
            WriteStringRef(stream, fields.NameId);
            WriteCodecCardinal(stream, fields.ClosingStyle);
            break;
        case TkxRecordLayout::DocType:
            WriteStringRef(stream, fields.NameId);
            WriteStringRef(stream, fields.ExternalId);
            WriteValueField(stream, fields.SystemLiteral, true);
            WriteValueField(stream, fields.PublicLiteral, true);
            break;
        case TkxRecordLayout::Attribute:
            WriteStringRef(stream, fields.NameId);
            WriteValueField(stream, fields.Value, true);
            break;
        case TkxRecordLayout::Text: WriteValueField(stream, fields.Value, false); break;
        case TkxRecordLayout::QuotedText: WriteValueField(stream, fields.Value, true); break;
        case TkxRecordLayout::Container:
        case TkxRecordLayout::End:
        case TkxRecordLayout::Unknown: break;
    }
}

void TkxBinaryXml::WriteValueField(TStream& stream, const TkxValueField& field, bool quoted) {
    WriteStringRef(stream, field.ValueId);
    if (quoted) WriteCodecCardinal(stream, field.QuoteStyle);
}

void TkxBinaryXml::WriteStringRef(TStream& stream, int32_t id) {
    TkxSymbolTable& table = *RequireDocument().SymbolTable();
    // An id the table does not hold is written as the empty text, the text it
    // reads as; the record stays complete.
    if (id <= 0 || !table.Symbol(id)) {
        WriteCodecCardinal(stream, 1);
    } else if (id <= table.RepeatedCount()) {
        WriteCodecCardinal(stream, static_cast<uint32_t>(id) + 1);
    } else {
        WriteCodecCardinal(stream, 0);
        table.StoreEntry(stream, id);
    }
}

}  // namespace quiddoc

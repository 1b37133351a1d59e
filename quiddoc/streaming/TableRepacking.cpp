/*
 * Gathers every text that the document's remaining nodes hold in its symbol table, empties the
 * table, and interns those texts again, giving each node its new id. RepackSymbolTable walks the
 * node tree with an explicit stack and hands each node to TTextCollector. The collector copies the
 * text behind each positive id, paired with a closure that writes the new id back. The copies are
 * taken before Recycle, because the table's views do not outlive it. The closures point at the
 * nodes, so no node may be freed between collecting and InternAgain.
 */
#include "quiddoc/streaming/TableRepacking.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kxStringTable/kxStringTable.h"
#include "quiddoc/Attribute.h"
#include "quiddoc/Document.h"
#include "quiddoc/DtdNodes.h"
#include "quiddoc/Element.h"
#include "quiddoc/TextNodes.h"

namespace quiddoc {

namespace {

// One id held by a node, with the way to give it a new one.
struct THeldText {
    // An owned copy, so the text outlives the emptied table.
    std::string Text;
    std::function<void(int32_t)> SetId;
};

class TTextCollector {
public:
    explicit TTextCollector(TkxSymbolTable& table) : table_(table) {}

    void Collect(TXmlNode& node) {
        if (auto* element = dynamic_cast<TkxElement*>(&node)) {
            Hold(element->NameId(), [element](int32_t id) { element->SetNameId(id); });
        } else if (auto* attribute = dynamic_cast<TkxAttribute*>(&node)) {
            Hold(attribute->NameId(), [attribute](int32_t id) { attribute->SetNameId(id); });
            HoldValue(*attribute);
        } else if (auto* docType = dynamic_cast<TkxDocType*>(&node)) {
            Hold(docType->NameId(), [docType](int32_t id) { docType->SetNameId(id); });
            HoldValue(*docType->ExternalId());
            HoldValue(*docType->SystemLiteral());
            HoldValue(*docType->PublicLiteral());
        } else if (auto* text = dynamic_cast<TkxCharData*>(&node)) {
            HoldValue(*text);
        }
    }

    // After the table was emptied.
    void InternAgain() {
        for (THeldText& held : held_) held.SetId(table_.Intern(held.Text));
    }

private:
    // The value id of a text node or an attribute.
    template <class THolder>
    void HoldValue(THolder& holder) {
        // The holder is captured by reference, so the node it belongs to must live until
        // InternAgain runs.
        Hold(holder.ValueId(), [&holder](int32_t id) { holder.SetValueId(id); });
    }
    void Hold(int32_t id, std::function<void(int32_t)> setId) {
        // Ids of zero or below are not held and keep their value through the repack.
        if (id <= 0) return;
        held_.push_back({std::string(table_.TextView(id)), std::move(setId)});
    }

    TkxSymbolTable& table_;
    std::vector<THeldText> held_;
};

}  // namespace

void RepackSymbolTable(TQuiddoc& document) {
    TkxSymbolTable* table = document.SymbolTable();
    // A document without a table has nothing to repack.
    if (!table) return;
    TTextCollector collector(*table);
    std::vector<TXmlNode*> pending;
    for (TXmlNode* node : document.TopLevelNodes()) pending.push_back(node);
    while (!pending.empty()) {
        TXmlNode* node = pending.back();
        pending.pop_back();
        collector.Collect(*node);
        // Children are pushed in index order and popped in reverse; the order only changes the
        // order in which texts are interned again.
        for (int i = 0; i < node->SubNodeCount(); ++i) pending.push_back(node->SubNodeAt(i));
    }
    // The table fills again at once: its memory is kept for that.
    table->Recycle();
    collector.InternAgain();
}

}  // namespace quiddoc

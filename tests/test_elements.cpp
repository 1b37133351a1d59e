// Container and element nodes: counts, value node, head-node bookkeeping and
// the written form.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "quiddoc/Quiddoc.h"
#include "support/BinaryFixtures.h"
#include "support/NodeFixtures.h"

using namespace quiddoc;
using quiddoc::testing::WrittenForm;

namespace {

// <a x="1">t<b/></a> built through the interface.
TkxElement* BuildSample(TQuiddoc& doc) {
    // Builds [x, t, b]: the attribute joins the head even though the child was appended first, and
    // SetValue places the value node right after the head, so tests can rely on attribute 0, value
    // index 1 and one child element.
    auto* a = static_cast<TkxElement*>(doc.RootElement());
    a->SetName("a");
    a->AppendNewSubNode("b");
    a->AddNewAttr("x", "1");
    a->SetValue("t");
    return a;
}

}  // namespace

// An element made by Create has no parent and no sub-nodes, so "no value node" reads as index -1
// and the closing style starts as csUnset rather than inheriting from the document.
TEST(Element, NewElementIsEmpty) {
    TQuiddoc doc;
    auto e = TkxElement::Create(&doc);
    EXPECT_EQ(e->HeadNodeCount(), 0);
    EXPECT_EQ(e->SubNodeCount(), 0);
    EXPECT_EQ(e->ChildElementCount(), 0);
    EXPECT_EQ(e->ValueIndex(), -1);
    EXPECT_EQ(e->NodeClosingStyle(), csUnset);
    EXPECT_EQ(e->GetValue(), "");
    EXPECT_EQ(e->GetName(), "");
    EXPECT_EQ(e->ParentNode(), nullptr);
}

TEST(Element, CountsSeeHeadNodesAndChildrenApart) {
    TQuiddoc doc;
    // After the three additions the list is [x, t, b, c, comment, declaration]: six sub-nodes, of
    // which only x is a head node.
    TkxElement* a = BuildSample(doc);
    a->AppendNewSubNode("c")->SetValue("1");
    a->AddSubNode(TkxComment::Create(&doc));
    a->AddSubNode(TkxDeclaration::Create(&doc));  // a container, not an element
    EXPECT_EQ(a->HeadNodeCount(), 1);
    EXPECT_EQ(a->SubNodeCount(), 6);
    EXPECT_EQ(a->AttrCount(), 1);
    // Child elements are b and c only; containers also count the declaration, so ChildElementAt
    // and ContainerAt index different sequences.
    EXPECT_EQ(a->ChildElementCount(), 2);
    EXPECT_EQ(a->ContainerCount(), 3);
    EXPECT_EQ(a->ChildElementAt(1)->GetName(), "c");
    // Out-of-range positions, negative or past the end, give nullptr instead of failing.
    EXPECT_EQ(a->ChildElementAt(-1), nullptr);
    EXPECT_EQ(a->ChildElementAt(2), nullptr);
    EXPECT_EQ(a->ContainerAt(2)->GetKind(), TkxNodeKind::Declaration);
    EXPECT_EQ(a->ContainerAt(3), nullptr);
    EXPECT_EQ(a->GetValue(), "t");
    // FirstSubNodeOfKind scans in list order, so the comment at position 4 is found; SubNodeAfter
    // then steps by position and gives nullptr past the last node.
    EXPECT_EQ(a->FirstSubNodeOfKind(TkxNodeKind::Comment), a->SubNodeAt(4));
    EXPECT_EQ(a->SubNodeAfter(a->SubNodeAt(4)), a->SubNodeAt(5));
    EXPECT_EQ(a->SubNodeAfter(a->SubNodeAt(5)), nullptr);
    EXPECT_EQ(a->SubNodeAfter(a), nullptr);  // not a sub-node of its own
    EXPECT_EQ(a->SubNodeAfter(nullptr), nullptr);
}

TEST(Element, SetValueEscapesAndPlacesTheValueNodeAfterTheHead) {
    TQuiddoc doc;
    // Root starts empty; after the child and the attribute the list is [x, child], so the value
    // node lands between them at index 1.
    TXmlNode* a = doc.RootElement();
    a->AppendNewSubNode("child");
    a->AddNewAttr("x", "1");
    a->SetValue("a<b");
    auto* valueNode = dynamic_cast<TkxCharData*>(a->SubNodeAt(1));
    ASSERT_NE(valueNode, nullptr);
    // The symbol table stores the escaped markup form, while GetValue hands back the unescaped
    // text.
    EXPECT_EQ(doc.SymbolTable()->TextOf(valueNode->ValueId()), "a&lt;b");
    EXPECT_EQ(a->GetValue(), "a<b");
    EXPECT_EQ(static_cast<TkxElement*>(a)->ValueIndex(), 1);

    a->SetValue("second");  // the same value node
    EXPECT_EQ(a->SubNodeCount(), 3);
    EXPECT_EQ(a->GetValue(), "second");

    // An empty value deletes the value node, shrinking [x, value, child] to two nodes; a second
    // empty SetValue finds no node and changes nothing.
    a->SetValue("");
    EXPECT_EQ(a->SubNodeCount(), 2);
    EXPECT_EQ(static_cast<TkxElement*>(a)->ValueIndex(), -1);
    a->SetValue("");  // nothing to delete
    EXPECT_EQ(a->SubNodeCount(), 2);
}

TEST(Element, ValueExpandsLineEndsExactlyOnce) {
    TQuiddoc doc;
    auto* a = static_cast<TkxElement*>(doc.RootElement());
    // The stored text keeps a bare LF; line ends are expanded when GetValue reads it, using the
    // document's line-break style, which defaults here to CR LF.
    a->SetValue("x\ny");
    EXPECT_EQ(a->GetValue(), "x\r\ny");

    auto b = TkxElement::Create(&doc);
    b->AddSubNode(TkxCData::CreateWithNameAndValue(&doc, "", "c\nd"));
    // SetValueIndex only marks an existing sub-node as the value node; it inserts nothing, so the
    // CDATA at 0 becomes the value.
    b->SetValueIndex(0);
    EXPECT_EQ(b->GetValue(), "c\r\nd");
    // Both elements follow the new style at once, showing the expansion is done on each read, not
    // when the value was set.
    doc.SetLineBreakStyle(lbCR);
    EXPECT_EQ(b->GetValue(), "c\rd");
    EXPECT_EQ(a->GetValue(), "x\ry");
    b->SetValue("<raw>");  // a CDATA value node stores the text as given
    EXPECT_EQ(b->GetValue(), "<raw>");
}

// Head count and value index after each change, starting from
// [attr p, attr q, value text, child e1, child e2]: head 2, value 2.
TEST(Element, HeadAndValueBookkeeping) {
    // Each row names a change applied to the same five-node start and the bookkeeping expected
    // after it.
    struct Case {
        const char* change;
        int headCount;
        int valueIndex;
        int subNodeCount;
    };
    // Examples traced from [p, q, v, e1, e2]: deleting index 0 removes p, so head and value both
    // drop to 1; inserting whitespace at 0 shifts the value to 3 but leaves the head count at 2;
    // adding attribute r grows the head to 3 and pushes the value to 3; deleting all attributes
    // leaves [v, e1, e2] with value 0.
    const Case cases[] = {
        {"delete a child", 2, 2, 4},   {"delete head node", 1, 1, 4},     {"delete value node", 2, -1, 4},
        {"detach head node", 1, 1, 4},     {"detach value node", 2, -1, 4},   {"detach last child", 2, 2, 4},
        {"insert at 0", 2, 3, 6},          {"insert after value", 2, 2, 6},   {"add attribute", 3, 3, 6},
        {"swap 0 and 4", 2, 2, 5},         {"delete all", 0, -1, 0},          {"clear content", 0, -1, 0},
        {"delete all attributes", 0, 0, 3}, {"delete all child elements", 2, 2, 3},
    };
    for (const Case& c : cases) {
        TQuiddoc doc;
        auto* e = static_cast<TkxElement*>(doc.RootElement());
        e->AppendNewSubNode("e1");
        e->AppendNewSubNode("e2");
        e->AddNewAttr("p", "1");
        e->AddNewAttr("q", "2");
        // Attributes were added after the children yet still precede them, and the value goes
        // after the head, giving value index 2 before any change.
        e->SetValue("v");
        ASSERT_EQ(e->ValueIndex(), 2);
        std::string change = c.change;
        std::unique_ptr<TXmlNode> detached;
        // Exactly one branch matches each row, so every case starts from the same fresh document.
        if (change == "delete a child") e->DeleteSubNode(3);
        if (change == "delete head node") e->DeleteSubNode(0);
        if (change == "delete value node") e->DeleteSubNode(2);
        if (change == "detach head node") detached = e->DetachSubNode(e->SubNodeAt(1));
        if (change == "detach value node") detached = e->DetachSubNode(e->SubNodeAt(2));
        if (change == "detach last child") detached = e->DetachSubNode(e->SubNodeAt(4));
        if (change == "insert at 0") e->InsertSubNode(0, TkxWhiteSpace::Create(&doc));
        if (change == "insert after value") e->InsertSubNode(3, TkxComment::Create(&doc));
        if (change == "add attribute") e->AddNewAttr("r", "3");
        // Swapping position 0 with position 4 leaves head count and value index at 2, as the row
        // expects.
        if (change == "swap 0 and 4") e->SwapSubNodes(0, 4);
        if (change == "delete all") e->DeleteAllSubNodes();
        if (change == "clear content") e->ClearContent();
        if (change == "delete all attributes") e->DeleteAllAttrs();
        if (change == "delete all child elements") e->DeleteAllChildElements();
        EXPECT_EQ(e->HeadCount(), c.headCount) << c.change;
        EXPECT_EQ(e->ValueIndex(), c.valueIndex) << c.change;
        EXPECT_EQ(e->SubNodeCount(), c.subNodeCount) << c.change;
        if (detached) {
            EXPECT_EQ(detached->ParentNode(), nullptr) << c.change;  // no link to the old parent
            EXPECT_EQ(e->IndexOfSubNode(detached.get()), -1);
        }
        // Whenever a value node survives the change, it must still be the one holding "v", not
        // whatever node shifted into its old position.
        if (c.valueIndex >= 0) {
            EXPECT_EQ(e->GetValue(), "v") << c.change;
        }
    }
}

// The value index and the closing style are kept together: setting one
// leaves the other, in either order. An index that no list can reach is kept
// as "no value node", and a closing style of no known value as csUnset.
TEST(Element, ValueIndexAndClosingStyleKeepEachOther) {
    // Valid value indexes run from -1 to kMax; the table below checks both ends and values just
    // outside them.
    constexpr int32_t kMax = TkxContainerNode::kMaxValueIndex;
    static_assert(kMax >= (1 << 29));  // beyond any list that fits in memory
    struct IndexCase {
        int32_t set;
        int32_t kept;
    };
    // Any index below -1 or above kMax is stored as -1; for example kMax + 1 and INT32_MIN both
    // read back as -1.
    const IndexCase indexes[] = {{-1, -1},       {0, 0},  {1000, 1000}, {kMax, kMax}, {kMax + 1, -1},
                                 {INT32_MAX, -1}, {-2, -1}, {INT32_MIN, -1}};
    // Each style is set before and after the index on separate elements, so neither setter may
    // overwrite the other's part of the shared storage.
    for (const TkxClosingStyle style : {csUnset, csEndTag, csSelfClose}) {
        for (const IndexCase& c : indexes) {
            TQuiddoc doc;
            auto styleFirst = TkxElement::Create(&doc);
            styleFirst->SetNodeClosingStyle(style);
            styleFirst->SetValueIndex(c.set);
            auto indexFirst = TkxElement::Create(&doc);
            indexFirst->SetValueIndex(c.set);
            indexFirst->SetNodeClosingStyle(style);
            for (const TkxElement* e : {styleFirst.get(), indexFirst.get()}) {
                EXPECT_EQ(e->ValueIndex(), c.kept) << "style " << int{style} << ", index " << c.set;
                EXPECT_EQ(e->NodeClosingStyle(), style) << "style " << int{style} << ", index " << c.set;
            }
        }
    }

    // Root element with value "v" gives the list [v] with value index 0.
    TQuiddoc doc;
    auto* a = static_cast<TkxElement*>(doc.RootElement());
    a->SetValue("v");
    a->SetNodeClosingStyle(csEndTag);
    // The text node stays in the list, but once the index is dropped GetValue finds no value node
    // and returns an empty string.
    a->SetValueIndex(kMax + 1);  // as "none": the text stays, but is no value
    EXPECT_EQ(a->GetValue(), "");
    // Inserting before an absent value node must not turn -1 into 0.
    a->InsertSubNode(0, TkxComment::Create(&doc));
    EXPECT_EQ(a->ValueIndex(), -1);
    // With head count 0 the new value node goes in at index 0, giving [w, comment, v] and three
    // sub-nodes.
    a->SetValue("w");  // a new value node before the old text
    EXPECT_EQ(a->ValueIndex(), 0);
    EXPECT_EQ(a->SubNodeCount(), 3);
    EXPECT_EQ(a->NodeClosingStyle(), csEndTag);
    // Style values outside the three known ones read back as csUnset, and the value index of 0 is
    // left untouched each time.
    for (const uint8_t unknown : {3, 4, 200, 255}) {
        a->SetNodeClosingStyle(static_cast<TkxClosingStyle>(unknown));
        EXPECT_EQ(a->NodeClosingStyle(), csUnset) << int{unknown};
        EXPECT_EQ(a->ValueIndex(), 0) << int{unknown};
    }
}

TEST(Element, DetachedNodeMovesToAnotherParent) {
    TQuiddoc doc;
    TXmlNode* root = doc.RootElement();
    TXmlNode* from = root->AppendNewSubNode("from");
    TXmlNode* to = root->AppendNewSubNode("to");
    TXmlNode* moving = from->AppendNewSubNode("m");
    // DetachSubNode hands back ownership, and AddSubNode takes it and relinks the parent, so the
    // node object keeps its address across the move.
    to->AddSubNode(from->DetachSubNode(moving));
    EXPECT_EQ(moving->ParentNode(), to);
    EXPECT_EQ(from->SubNodeCount(), 0);
    // A second detach from the former parent finds no such sub-node and returns nullptr.
    EXPECT_EQ(from->DetachSubNode(moving), nullptr);
    // RemoveFromParent uses the current parent link, which now points at `to`.
    moving->RemoveFromParent();
    EXPECT_EQ(to->SubNodeCount(), 0);
}

TEST(Element, WrittenForms) {
    struct Case {
        const char* name;
        TkxWhitespaceMode mode;
        TkxClosingStyle documentStyle;
        TkxClosingStyle nodeStyle;
        bool withContent;
        const char* expected;
    };
    // An explicit node style wins over the document style, except that a document csEndTag forces
    // end tags even on a node set to csSelfClose; a value or children also force an end tag.
    const Case cases[] = {
        {"self-closed by default", wmAsRead, csSelfClose, csUnset, false, "<a/>"},
        {"own end tag kept", wmAsRead, csUnset, csEndTag, false, "<a></a>"},
        {"own self-close kept", wmAsRead, csUnset, csSelfClose, false, "<a/>"},
        {"end tag forced", wmAsRead, csEndTag, csSelfClose, false, "<a></a>"},
        {"content as one run", wmAsRead, csSelfClose, csUnset, true,
         "<a x=\"1\">t&amp;u<b/><c>v</c></a>"},
        {"content indented", wmIndented, csSelfClose, csUnset, true,
         "<a x=\"1\">t&amp;u\r\n\t<b/>\r\n\t<c>v</c>\r\n</a>\r\n"},
    };
    for (const Case& c : cases) {
        TQuiddoc doc;
        doc.SetWhitespaceMode(c.mode);
        doc.SetClosingStyle(c.documentStyle);
        auto* a = static_cast<TkxElement*>(doc.RootElement());
        a->SetName("a");
        a->SetNodeClosingStyle(c.nodeStyle);
        if (c.withContent) {
            a->AddNewAttr("x", "1");
            a->SetValue("t&u");
            a->AppendNewSubNode("b");
            // The declaration is a sub-node but is left out of the written element, so only b and
            // c appear after the value.
            a->AddSubNode(TkxDeclaration::Create(&doc));  // not written inside an element
            a->AppendNewSubNode("c")->SetValue("v");
        }
        EXPECT_EQ(WrittenForm(*a), c.expected) << c.name;
    }
    // Nested children without values, written indented: each level adds one tab, and each tag ends
    // with CR LF, including the last end tag.
    TQuiddoc doc;
    doc.SetWhitespaceMode(wmIndented);
    TXmlNode* a = doc.RootElement();
    a->SetName("a");
    a->AppendNewSubNode("b")->AppendNewSubNode("c");
    EXPECT_EQ(WrittenForm(*a), "<a>\r\n\t<b>\r\n\t\t<c/>\r\n\t</b>\r\n</a>\r\n");
}

TEST(Element, HeadNodesKeepTheirWhitespace) {
    TQuiddoc doc;
    // Empty elements close with this string instead of "/>", as the expected output's " />" shows.
    doc.SetEmptyElementClose(" />");
    auto* a = static_cast<TkxElement*>(doc.RootElement());
    a->SetName("a");
    a->AddNewAttr("x", "1");
    // A whitespace node in the head is written as given between the attributes, with its LF
    // expanded to CR LF.
    a->AddAttr(TkxWhiteSpace::CreateWithNameAndValue(&doc, "", "\n  "));
    a->AddNewAttr("y", "2");
    EXPECT_EQ(WrittenForm(*a), "<a x=\"1\"\r\n  y=\"2\" />");  // LF in the document's line-break style
}

TEST(Element, ProgressIsReportedAtTheEndOfEachElement) {
    TQuiddoc doc;
    std::vector<int64_t> positions;
    // The callback receives the document and the count of characters written so far.
    doc.OnStreamProgress = [&](TQuiddoc* sender, int64_t position) {
        EXPECT_EQ(sender, &doc);
        positions.push_back(position);
    };
    TXmlNode* a = doc.RootElement();
    a->SetName("a");
    a->AppendNewSubNode("b");
    WrittenForm(*a);
    // "<a><b/>" is 7 characters, reported as b closes; "</a>" adds 4, giving 11 when a closes.
    EXPECT_EQ(positions, (std::vector<int64_t>{7, 11}));  // after "<a><b/>", after "</a>"
}

TEST(Element, DtdDeclarationValueIsItsInnerMarkup) {
    TQuiddoc doc;
    auto entity = TkxDtdEntity::CreateWithName(&doc, "copy");
    auto literal = TkxQuotedText::Create(&doc);
    // A quoted text node uses double quotes unless set otherwise, as "(c)" shows in the expected
    // value.
    literal->SetMarkupText("(c)");
    entity->AddSubNode(std::move(literal));
    auto single = TkxQuotedText::Create(&doc);
    single->SetQuoteStyle(qsSingle);
    single->SetMarkupText("x");
    entity->AddSubNode(std::move(single));
    // For a DTD declaration, GetValue returns the same string as GetInnerMarkup: each quoted child
    // written with its quotes, joined with no separator.
    EXPECT_EQ(entity->GetValue(), "\"(c)\"'x'");
    EXPECT_EQ(entity->GetInnerMarkup(), "\"(c)\"'x'");
    // An element with no sub-nodes has empty inner markup.
    EXPECT_EQ(TkxElement::Create(&doc)->GetInnerMarkup(), "");
}

// An attribute set by name that the element lacks joins the head nodes, so
// the start tag carries it and it survives a save and reload in both forms.
TEST(Element, AttributeSetByNameIsWrittenInTheStartTag) {
    struct Case {
        const char* source;
        const char* name;
        const char* value;
        const char* saved;
    };
    // Case 1 adds a new attribute, which saves in self-closed form; case 2 escapes & in the value;
    // case 3 matches x by "X" ignoring letter case, keeps the existing name and changes only the
    // value.
    const Case cases[] = {
        {"<a></a>", "id", "7", "<a id=\"7\"/>"},
        {"<a x=\"1\">t<b/></a>", "id", "p&q", "<a x=\"1\" id=\"p&amp;q\">t<b/></a>"},
        {"<a x=\"1\">t<b/></a>", "X", "2", "<a x=\"2\">t<b/></a>"},  // existing, letter case ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        TQuiddoc doc;
        doc.SetLineBreakStyle(lbLF);
        // LF line breaks are set before loading and saving so the expected strings need no CR.
        doc.LoadFromText(c.source);
        TXmlNode* a = doc.RootElement();
        a->SetAttrValueNamed(c.name, c.value);
        // The head holds only attributes here, so a newly set attribute must have raised both
        // counts together.
        EXPECT_EQ(a->HeadNodeCount(), a->AttrCount());
        EXPECT_EQ(a->AttrValueNamed(c.name), c.value);
        const std::string saved = doc.SaveToUtf8Text();
        EXPECT_EQ(saved, c.saved);

        // Reloading the saved text must find the attribute and save the same text again.
        TQuiddoc fromText;
        fromText.SetLineBreakStyle(lbLF);
        fromText.LoadFromText(saved);
        EXPECT_EQ(fromText.RootElement()->AttrValueNamed(c.name), c.value);
        EXPECT_EQ(fromText.SaveToUtf8Text(), saved);

        // The binary form must carry the head count as well as the attribute, so the tree reads
        // back with the same split between head and content.
        TQuiddoc fromBinary;
        fromBinary.SetLineBreakStyle(lbLF);
        quiddoc::testing::LoadBinary(fromBinary, quiddoc::testing::SaveBinary(doc));
        EXPECT_EQ(fromBinary.RootElement()->HeadNodeCount(), a->HeadNodeCount());
        EXPECT_EQ(fromBinary.RootElement()->AttrValueNamed(c.name), c.value);
        EXPECT_EQ(fromBinary.SaveToUtf8Text(), saved);
    }
}

TEST(Element, AttributeSetByNameKeepsTheValue) {
    TQuiddoc doc;
    TkxElement* a = BuildSample(doc);
    // [x, t, b] becomes [x, y, t, b]: y joins the head after x, and the value node moves one place
    // but is still found.
    a->SetAttrValueNamed("y", "2");
    EXPECT_EQ(a->HeadNodeCount(), 2);
    EXPECT_EQ(a->AttrNameAt(1), "y");
    EXPECT_EQ(a->GetValue(), "t");
    EXPECT_EQ(WrittenForm(*a), "<a x=\"1\" y=\"2\">t<b/></a>");
}

// Head count, value index and closing style share one word until a count or
// an index outgrows it; beyond, and back below, each keeps the others.
TEST(Element, HeadCountAndValueIndexBeyondTheCompactForm) {
    // Counts and indexes straddle the compact form's limit, with negative and extreme head counts
    // stored and read back unchanged.
    const int32_t headCounts[] = {0, 1, 32766, 32767, 32768, INT32_MAX, -1, INT32_MIN};
    const int32_t valueIndexes[] = {-1, 0, 32765, 32766, 32767, TkxContainerNode::kMaxValueIndex};
    TQuiddoc doc;
    for (const int32_t head : headCounts) {
        for (const int32_t value : valueIndexes) {
            SCOPED_TRACE(::testing::Message() << head << " " << value);
            // Setting the head count and the value index in either order, around a fixed closing
            // style, must give the same three values.
            auto headFirst = TkxElement::Create(&doc);
            headFirst->SetNodeClosingStyle(csSelfClose);
            headFirst->SetHeadCount(head);
            headFirst->SetValueIndex(value);
            auto valueFirst = TkxElement::Create(&doc);
            valueFirst->SetValueIndex(value);
            valueFirst->SetHeadCount(head);
            valueFirst->SetNodeClosingStyle(csSelfClose);
            for (TkxElement* e : {headFirst.get(), valueFirst.get()}) {
                EXPECT_EQ(e->HeadCount(), head);
                EXPECT_EQ(e->ValueIndex(), value);
                EXPECT_EQ(e->NodeClosingStyle(), csSelfClose);
                // INT32_MAX is skipped because one more head node would overflow the count.
                if (head != INT32_MAX) {
                    e->CountOneMoreHeadNode();
                    EXPECT_EQ(e->HeadCount(), head + 1);
                    EXPECT_EQ(e->ValueIndex(), value);
                    EXPECT_EQ(e->NodeClosingStyle(), csSelfClose);
                }
                // Returning to small values must bring back the other two fields intact, whichever
                // form the element was in.
                e->SetHeadCount(2);
                EXPECT_EQ(e->ValueIndex(), value);
                e->SetValueIndex(3);
                EXPECT_EQ(e->HeadCount(), 2);
                EXPECT_EQ(e->NodeClosingStyle(), csSelfClose);
            }
        }
    }
}

// A large head count's table entry goes with its element, also when the
// tree is dropped with its arena in one step (no destructor runs): a text
// load replaced, a binary-loaded tree replaced, a document destroyed.
TEST(Element, LargeHeadCountsLeaveNoTableEntriesBehind) {
    // 40000 attributes are more than the compact head count holds, so this element needs an entry
    // in TkxContainerHead's table.
    std::string text = "<r";
    for (int i = 0; i < 40000; ++i) text += " a" + std::to_string(i) + "='1'";
    text += "/>";
    // The table is counted across all documents, so the test compares against the count before it,
    // not against zero.
    const size_t before = TkxContainerHead::TableEntryCount();
    {
        TQuiddoc doc;
        // Loading the large element adds one entry.
        doc.LoadFromText(text);
        EXPECT_EQ(TkxContainerHead::TableEntryCount(), before + 1);
        const std::string bytes = quiddoc::testing::SaveBinary(doc);
        // Replacing the tree with a small one must drop the large element's entry, even though the
        // old tree is freed with its arena and no destructor runs.
        doc.LoadFromText("<small/>");
        EXPECT_EQ(TkxContainerHead::TableEntryCount(), before);
        // A binary load of the same bytes creates the entry again, and the next text load removes
        // it.
        quiddoc::testing::LoadBinary(doc, bytes);
        EXPECT_EQ(TkxContainerHead::TableEntryCount(), before + 1);
        doc.LoadFromText("<small/>");
        EXPECT_EQ(TkxContainerHead::TableEntryCount(), before);
        // This entry is left for the document's own destruction at the end of the scope to remove.
        quiddoc::testing::LoadBinary(doc, bytes);
    }
    EXPECT_EQ(TkxContainerHead::TableEntryCount(), before);
}

// An element with more attributes than the compact head count holds reads,
// edits, writes and round-trips through the binary form like any other.
TEST(Element, ManyAttributesAndAValueBehindThem) {
    constexpr int kAttributes = 40000;
    std::string text = "<r";
    for (int i = 0; i < kAttributes; ++i) text += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
    text += ">v</r>";
    TQuiddoc doc;
    doc.LoadFromText(text);
    auto* root = static_cast<TkxElement*>(doc.RootElement());
    // The head count goes past the compact limit and still equals the attribute count, with no
    // other head nodes.
    EXPECT_EQ(root->HeadCount(), kAttributes);
    EXPECT_EQ(root->AttrCount(), kAttributes);
    // Names are checked on both sides of the compact limit and at the last attribute.
    for (const int i : {0, 32766, 32767, 32768, kAttributes - 1})
        EXPECT_EQ(root->AttrNameAt(i), "a" + std::to_string(i)) << i;
    EXPECT_EQ(root->GetValue(), "v");
    // The value text sits right after the 40000 attributes, so its index equals the head count.
    EXPECT_EQ(root->ValueIndex(), kAttributes);
    // Deleting the first attribute lowers the head count and the value index by one each.
    root->DeleteAttrAt(0);
    EXPECT_EQ(root->HeadCount(), kAttributes - 1);
    EXPECT_EQ(root->ValueIndex(), kAttributes - 1);
    TQuiddoc back;
    // The binary round trip must keep the large value index, not only give matching text.
    quiddoc::testing::LoadBinary(back, quiddoc::testing::SaveBinary(doc));
    EXPECT_EQ(back.SaveToUtf8Text(), doc.SaveToUtf8Text());
    EXPECT_EQ(static_cast<TkxElement*>(back.RootElement())->ValueIndex(), kAttributes - 1);
}

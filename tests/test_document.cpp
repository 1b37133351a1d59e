// The document object: message routing, construction and reset, top-level
// access, node creation, options; and trees too deep for recursion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quiddoc/ClosedNameList.h"
#include "quiddoc/DocumentInternals.h"
#include "quiddoc/Quiddoc.h"
#include "support/MessageLog.h"
#include "support/NodeFixtures.h"

using namespace quiddoc;
using quiddoc::testing::TMessageLog;
using quiddoc::testing::WrittenForm;

namespace {

// Collects the kind of each top-level node in document order, so a test can compare the whole
// top-level sequence with one vector equality; a document with no top-level nodes gives an empty
// vector.
std::vector<TkxNodeKind> TopLevelKinds(const TQuiddoc& doc) {
    std::vector<TkxNodeKind> kinds;
    for (const TXmlNode* node : doc.TopLevelNodes()) kinds.push_back(node->GetKind());
    return kinds;
}

// A message raised by the string table: asking for an id it never gave.
void RaiseTableWarning(TQuiddoc& doc) { doc.SymbolTable()->TextOf(doc.SymbolTable()->EntryCount() + 1); }

}  // namespace

// What only the library's reader, writer and nodes may call stays out of a
// program's reach; a subclass may adopt the declared encoding after a binary
// load of its own.
template <class TDoc>
concept ReachesLoadingInternals = requires(TDoc& doc, TkxXmlParser& reader, TStream& stream) {
    // Each alternative is its own requires clause joined by ||, so the concept holds as soon as
    // any single call compiles on TDoc. The expressions are unevaluated, so nothing here runs.
    doc.ParseTopLevel(reader);
} || requires(TDoc& doc, TStream& stream) { doc.WriteTopLevelNodes(stream); } || requires(TDoc& doc) {
    // The argument only forms a call expression for the check; what the call would do with it
    // plays no part.
    doc.IdForText("");
} || requires(TDoc& doc) { doc.NodeArena(); } || requires(TDoc& doc) { doc.StripWhitespace(); } ||
    requires(TDoc& doc) { doc.FireProgress(0); } || requires(TDoc& doc) { doc.FireNodeCreated(nullptr); } ||
    requires(TDoc& doc) { doc.ClosedNameList(); } || requires(TDoc& doc) { doc.AdoptDeclaredEncoding(); };
// Fails to compile if even one of the listed members becomes callable from outside TQuiddoc.
static_assert(!ReachesLoadingInternals<TQuiddoc>);

// This compiles only if AdoptDeclaredEncoding is reachable from a derived class. Together with the
// static_assert above, that shows it is hidden from programs but open to subclasses.
class TAdoptingDocument : public TQuiddoc {
    void Adopt() { AdoptDeclaredEncoding(); }
};

// Each case builds a fresh owner and document, raises one warning in the string table, and counts
// which handler received it.
TEST(MessageRouting, TheNearestHandlerUpTheOwnerChainReceivesIt) {
    struct Case {
        const char* name;
        bool ownerIsDebugComponent;
        bool ownerHandler;
        bool documentHandler;
        int expectedAtOwner;
        int expectedAtDocument;
    };
    // In the third case both handlers are set and only the document's fires, so the search stops
    // at the first handler found, starting at the document. In the last case the owner is a plain
    // TComponent, and even an unset debug owner alongside it receives nothing.
    const Case cases[] = {
        {"no handler anywhere", true, false, false, 0, 0},
        {"owner's handler", true, true, false, 1, 0},
        {"document's handler first", true, true, true, 0, 1},
        {"owner not a debug component", false, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        TDebugComponent debugOwner;
        TComponent plainOwner;
        // The cast gives both branches the type TComponent*. The document is attached to whichever
        // owner the case picks.
        TComponent* owner = c.ownerIsDebugComponent ? static_cast<TComponent*>(&debugOwner) : &plainOwner;
        TQuiddoc doc(owner);
        std::vector<TObject*> atOwner, atDocument;
        // This handler sits on debugOwner, which is the owner only in cases where
        // ownerIsDebugComponent is true. It also checks that the level and text arrive unchanged.
        if (c.ownerHandler)
            debugOwner.OnMessage = [&](TObject* sender, TkxMessageLevel level, const std::string& text) {
                EXPECT_EQ(level, mlWarning);
                EXPECT_EQ(text, "string ID not found");
                atOwner.push_back(sender);
            };
        if (c.documentHandler)
            doc.OnMessage = [&](TObject* sender, TkxMessageLevel, const std::string&) { atDocument.push_back(sender); };
        // Asking for an id one past EntryCount always misses, whatever the table holds, so exactly
        // one warning is raised.
        RaiseTableWarning(doc);
        EXPECT_EQ(static_cast<int>(atOwner.size()), c.expectedAtOwner) << c.name;
        EXPECT_EQ(static_cast<int>(atDocument.size()), c.expectedAtDocument) << c.name;
        // The sender stays the symbol table, not the document or owner: routing passes the
        // original sender along.
        for (TObject* sender : atOwner) EXPECT_EQ(sender, doc.SymbolTable()) << c.name;
        for (TObject* sender : atDocument) EXPECT_EQ(sender, doc.SymbolTable()) << c.name;
    }
}

// SetName on a char-data node raises a hint. The log listens on the owner, so the message has
// passed through the document, and its sender is still the node itself.
TEST(MessageRouting, NodesHandTheirMessagesToTheirDocumentUnchanged) {
    TDebugComponent owner;
    TMessageLog log(owner);
    TQuiddoc doc(&owner);
    auto text = TkxCharData::Create(&doc);
    text->SetName("n");
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].Sender, text.get());
    EXPECT_EQ(log.Messages()[0].Level, mlHint);
}

// A default-constructed document holds just an unnamed root element and no declaration, and has
// every option at its default.
TEST(Document, NewDocumentHoldsOneUnnamedElementAndTheDefaults) {
    TQuiddoc doc;
    ASSERT_EQ(doc.TopLevelNodes().Count(), 1);
    EXPECT_STREQ(doc.RootElement()->ClassName(), "TkxElement");
    EXPECT_EQ(doc.RootElement()->GetName(), "");
    EXPECT_EQ(doc.Declaration(), nullptr);
    EXPECT_EQ(doc.FirstNode(), doc.RootElement());
    EXPECT_EQ(doc.RootElement()->OwnerDocument(), &doc);

    // The default output options: self-closing empties, CRLF line breaks, a tab as the indent, six
    // float digits, and UTF-8 with no code page and an empty signature.
    EXPECT_EQ(doc.EmptyElementClose(), "/>");
    EXPECT_FALSE(doc.DropCommentsOnParse());
    EXPECT_EQ(doc.LineBreakStyle(), lbCRLF);
    EXPECT_TRUE(doc.FloatExponentAllowed());
    EXPECT_EQ(doc.FloatDigits(), 6);
    EXPECT_EQ(doc.StreamEncoding(), teUtf8);
    EXPECT_EQ(doc.StreamCodePage(), 0);
    EXPECT_EQ(doc.StreamSignature().Length, 0);
    EXPECT_FALSE(doc.MendEndTags());
    EXPECT_EQ(doc.IndentText(), "\t");
    EXPECT_EQ(doc.ClosingStyle(), csSelfClose);
    EXPECT_EQ(doc.SecondFractionDigits(), 0);
    EXPECT_EQ(doc.WhitespaceMode(), wmAsRead);
    EXPECT_TRUE(doc.KeepsWhitespace());
    EXPECT_FALSE(doc.UseLocalTimeOffset());
    EXPECT_TRUE(doc.KeepDefaultValues());
    EXPECT_FALSE(doc.BinaryUnavailable());
    EXPECT_FALSE(doc.StopLoading());
    EXPECT_FALSE(doc.NewWithDeclaration());
    EXPECT_FALSE(doc.NewWithDocType());
    EXPECT_TRUE(doc.NewWithRoot());
    // Outside a load there is no closed-name list; a load creates one and releases it when done.
    EXPECT_EQ(internal::TkxDocumentInternals::ClosedNameList(doc), nullptr);
}

// ResetTo clears the document and appends a declaration, doctype and root element in that order,
// each only if its switch is set.
TEST(Document, ResetToAppendsWhatEachSwitchAsksFor) {
    using K = TkxNodeKind;
    struct Case {
        bool declaration, docType, root;
        std::vector<TkxNodeKind> kinds;
    };
    const Case cases[] = {
        {false, false, false, {}},
        {true, false, false, {K::Declaration}},
        {false, true, false, {K::DocType}},
        {false, false, true, {K::Element}},
        {true, true, true, {K::Declaration, K::DocType, K::Element}},
    };
    for (const Case& c : cases) {
        // The name given here, "doc", is what the new doctype and root element are named after the
        // reset.
        TQuiddoc doc(nullptr, false, false, true, "doc");
        // This text enters the string table. The check at the end shows the reset empties that
        // table.
        doc.RootElement()->SetValue("content that goes");
        doc.ResetTo(c.declaration, c.docType, c.root);
        EXPECT_EQ(TopLevelKinds(doc), c.kinds);
        // A fresh declaration holds exactly two attributes, version "1.0" first, and declares
        // utf-8.
        if (c.declaration) {
            TXmlNode* declaration = doc.Declaration();
            ASSERT_EQ(declaration->AttrCount(), 2);
            EXPECT_EQ(declaration->AttrNameAt(0), "version");
            EXPECT_EQ(declaration->AttrValueAt(0), "1.0");
            EXPECT_EQ(DeclaredEncoding(declaration), "utf-8");
        }
        // A new doctype has the external identifier SYSTEM and an empty internal subset.
        if (c.docType) {
            auto* docType = dynamic_cast<TkxDocType*>(doc.TopLevelNodes().FirstOfKind(K::DocType));
            ASSERT_NE(docType, nullptr);
            EXPECT_EQ(docType->GetName(), "doc");
            EXPECT_EQ(docType->ExternalId()->GetValue(), "SYSTEM");
            EXPECT_EQ(docType->SubNodeCount(), 0);
        }
        if (c.root) {
            EXPECT_EQ(doc.RootElement()->GetName(), "doc");
            EXPECT_EQ(doc.RootElement()->SubNodeCount(), 0);
        }
        // The string table was emptied: only the texts of the new nodes remain.
        EXPECT_EQ(doc.SymbolTable()->FindId("content that goes"), -1);
    }
}

// StartNew turns NewWithDeclaration on and rebuilds, so the declaration always comes first. The
// doctype appears only when its own switch is on, and the root always comes last.
TEST(Document, StartNewAddsTheDeclarationToWhatClearMakes) {
    for (bool withDocType : {false, true}) {
        TQuiddoc doc;
        doc.SetNewWithDocType(withDocType);
        doc.StartNew();
        EXPECT_TRUE(doc.NewWithDeclaration());
        std::vector<TkxNodeKind> expected{TkxNodeKind::Declaration};
        if (withDocType) expected.push_back(TkxNodeKind::DocType);
        expected.push_back(TkxNodeKind::Element);
        EXPECT_EQ(TopLevelKinds(doc), expected);
        EXPECT_EQ(DeclaredEncoding(doc.Declaration()), "utf-8");
    }
}

// The declaration goes in at index 0, ahead of the comment already there. A second call returns
// the same node and inserts nothing.
TEST(Document, EnsureDeclarationInsertsOnlyOnce) {
    TQuiddoc doc;
    doc.TopLevelNodes().Insert(0, TkxComment::Create(&doc));
    TkxDeclaration* first = doc.EnsureDeclaration();
    EXPECT_EQ(doc.TopLevelNodes().NodeAt(0), first);
    EXPECT_EQ(doc.EnsureDeclaration(), first);
    EXPECT_EQ(TopLevelKinds(doc),
              (std::vector<TkxNodeKind>{TkxNodeKind::Declaration, TkxNodeKind::Comment, TkxNodeKind::Element}));
    EXPECT_EQ(first->AttrValueNamed("version"), "1.0");

    // With a style sheet first, nothing is inserted: the count stays 2 (style sheet and root), and
    // the node at index 0 is returned in place of a declaration.
    TQuiddoc withStyleSheet;
    withStyleSheet.TopLevelNodes().Insert(0, TkxStyleSheet::Create(&withStyleSheet));
    EXPECT_EQ(withStyleSheet.EnsureDeclaration(), withStyleSheet.TopLevelNodes().NodeAt(0));
    EXPECT_EQ(withStyleSheet.TopLevelNodes().Count(), 2);
}

// The comment inserted at index 1 is not a container, so four top-level nodes give three
// containers. Indices -1 and 3 fall outside 0..2 and give null.
TEST(Document, TopContainersSkipTextAtTheTopLevel) {
    TQuiddoc doc(nullptr, true, true, true, "r");
    doc.TopLevelNodes().Insert(1, TkxComment::Create(&doc));
    EXPECT_EQ(doc.TopContainerCount(), 3);
    EXPECT_EQ(doc.TopContainerAt(0)->GetKind(), TkxNodeKind::Declaration);
    EXPECT_EQ(doc.TopContainerAt(1)->GetKind(), TkxNodeKind::DocType);
    EXPECT_EQ(doc.TopContainerAt(2), doc.RootElement());
    EXPECT_EQ(doc.TopContainerAt(-1), nullptr);
    EXPECT_EQ(doc.TopContainerAt(3), nullptr);
}

// LoadFromWeb returns 0 and posts one failure with the document as sender, and the existing root
// stays in place.
TEST(Document, LoadFromWebReportsAndChangesNothing) {
    TQuiddoc doc;
    TMessageLog log(doc);
    TXmlNode* root = doc.RootElement();
    EXPECT_EQ(doc.LoadFromWeb(), 0);
    EXPECT_EQ(doc.RootElement(), root);
    EXPECT_EQ(log.TextsAt(mlFailure), std::vector<std::string>{"not implemented (needs WININET)"});
    EXPECT_EQ(log.Messages()[0].Sender, &doc);
}

// MakeNode builds a node of the class for the given kind, takes ownership of the attribute and
// child lists, and leaves the result without a parent.
TEST(Document, MakeNodeCreatesUnattachedNodesOfTheKindsClass) {
    TQuiddoc doc;
    TkxOwnedNodes attributes;
    attributes.push_back(TkxAttribute::CreateWithNameAndValue(&doc, "k", "v"));
    TkxOwnedNodes children;
    children.push_back(doc.MakeElement("child"));
    std::unique_ptr<TXmlNode> node =
        doc.MakeNode(TkxNodeKind::Element, "e", "a<b", std::move(attributes), std::move(children));
    EXPECT_STREQ(node->ClassName(), "TkxElement");
    EXPECT_EQ(node->ParentNode(), nullptr);
    // The value "a<b" is kept as given, with no escaping on the way in.
    EXPECT_EQ(node->GetValue(), "a<b");
    EXPECT_EQ(node->HeadNodeCount(), 1);
    // Asking for "K" finds the attribute named "k", so attribute names match regardless of case.
    EXPECT_EQ(node->AttrValueNamed("K"), "v");
    EXPECT_EQ(node->ChildElementAt(0)->GetName(), "child");
    // Children moved in are reparented to the new node.
    EXPECT_EQ(node->ChildElementAt(0)->ParentNode(), node.get());

    // The EndTag and Error kinds have no node class here, so MakeNode gives null for them.
    EXPECT_EQ(doc.MakeNode(TkxNodeKind::EndTag, "x", ""), nullptr);
    EXPECT_EQ(doc.MakeNode(TkxNodeKind::Error, "x", ""), nullptr);
    // A declaration with an empty name is named "xml". Any other name throws EQuiddocError.
    EXPECT_EQ(doc.MakeNode(TkxNodeKind::Declaration, "", "")->GetName(), "xml");
    EXPECT_THROW(doc.MakeNode(TkxNodeKind::Declaration, "n", ""), EQuiddocError);
    EXPECT_EQ(doc.MakeNode(TkxNodeKind::Comment, "", "c&d")->GetValue(), "c&d");

    TkxOwnedNodes nodes;
    nodes.push_back(TkxCharData::CreateWithNameAndValue(&doc, "", "t"));
    // Sub-nodes passed this way are appended as they are; the element's value stays empty even
    // though its only child is text.
    auto element = doc.MakeElementWithNodes("m", std::move(nodes));
    EXPECT_EQ(element->SubNodeCount(), 1);
    EXPECT_EQ(element->GetValue(), "");  // a sub-node given this way is no value node
}

// Notifications sent from a node reach the document's handlers with the document as sender.
// Clearing a handler silences it.
TEST(Document, EventsFireWithTheDocumentAsSender) {
    TQuiddoc doc;
    std::vector<std::string> fired;
    doc.OnNodeCreated = [&](TQuiddoc* d, TXmlNode* n) { fired.push_back(d == &doc ? "created " + n->GetName() : "?"); };
    doc.OnNodeComplete = [&](TQuiddoc* d, TXmlNode* n) { fired.push_back(d == &doc ? "complete " + n->GetName() : "?"); };
    TXmlNode* root = doc.RootElement();
    root->SetName("r");
    root->NotifyNodeCreated(root);
    root->NotifyNodeComplete(root);
    // With OnNodeCreated cleared, the next notification adds nothing, so exactly two entries
    // remain.
    doc.OnNodeCreated = nullptr;
    root->NotifyNodeCreated(root);
    EXPECT_EQ(fired, (std::vector<std::string>{"created r", "complete r"}));
}

// Add returns false for a name already present in any letter case, so "ITEM" is refused after
// "Item". NameAt(0) is "a" although it was added third, so the list is kept sorted.
TEST(Document, ClosedNameListIgnoresCaseAndDuplicates) {
    TkxClosedNameList names;
    EXPECT_TRUE(names.Add("b"));
    EXPECT_TRUE(names.Add("Item"));
    EXPECT_TRUE(names.Add("a"));
    EXPECT_FALSE(names.Add("ITEM"));
    EXPECT_EQ(names.Count(), 3);
    EXPECT_EQ(names.NameAt(0), "a");
    EXPECT_TRUE(names.Contains("item"));
    EXPECT_FALSE(names.Contains("c"));
}

// One chain of a million nested elements, built through the interface: every
// operation over it must work without recursing per level.
TEST(DeepTree, AMillionLevelsAreWalkedCopiedWrittenAndFreed) {
    // A million levels is far beyond what per-level recursion could survive on a normal stack.
    constexpr int kDepth = 1000000;
    auto doc = std::make_unique<TQuiddoc>(nullptr, false, false, true, "r");
    TXmlNode* deepest = doc->RootElement();
    for (int i = 0; i < kDepth; ++i) {
        deepest = deepest->AppendNewSubNode("n");
        // Each parent holds one child, so trimming its list to one slot keeps the memory of a
        // million lists close to what they use.
        deepest->ParentNode()->SubNodeList()->ShrinkToFit();
    }
    deepest->SetName("leaf");

    // The root is level 0, so the renamed leaf sits at depth kDepth.
    EXPECT_EQ(deepest->NestingDepth(), kDepth);
    std::string path = deepest->PathText();
    // The path takes each name plus one separator: 1+1 for "r", 2 for each of the kDepth-1 "n"
    // levels, and 4+1 for "leaf".
    EXPECT_EQ(path.size(), 2u + 2u * (kDepth - 1) + 5u);
    EXPECT_EQ(doc->RootElement()->SearchDescendant("leaf"), deepest);
    EXPECT_EQ(doc->RootElement()->SearchDescendant(path), deepest);
    TkxNodeRefs found;
    // Searching for "N" finds every "n" regardless of case: kDepth-1 of them, since the deepest
    // node was renamed.
    doc->RootElement()->CollectDescendants("N", found);
    EXPECT_EQ(found.size(), static_cast<size_t>(kDepth - 1));

    int visited = 0;
    // FirstNode/NextNode walks the whole tree in document order: the root plus kDepth nodes below
    // it.
    for (TXmlNode* n = doc->FirstNode(); n; n = doc->NextNode(n)) ++visited;
    EXPECT_EQ(visited, kDepth + 1);

    std::string written = WrittenForm(*doc->RootElement());
    // Written size: "<r>" (3), kDepth-1 "<n>" (3 each), "<leaf/>" (7), kDepth-1 "</n>" (4 each),
    // and "</r>" (4).
    EXPECT_EQ(written.size(), 3u + 3u * (kDepth - 1) + 7u + 4u * (kDepth - 1) + 4u);
    // The leaf's tag starts right after all the start tags, at 3 + 3*(kDepth-1).
    EXPECT_EQ(written.find("<leaf/></n></n>"), 3u + 3u * (kDepth - 1));
    EXPECT_TRUE(written.ends_with("</n></r>"));

    TQuiddoc other;
    // Copying the root into a second document duplicates the whole chain there.
    other.RootElement()->CopyFrom(doc->RootElement());
    EXPECT_EQ(other.RootElement()->SearchDescendant("leaf")->NestingDepth(), kDepth);

    // No node in the chain holds content, so pruning empties the leaf's parent, then the next one
    // up, and so on until the root has no sub-nodes.
    doc->RootElement()->PruneEmptySubNodes();
    EXPECT_EQ(doc->RootElement()->SubNodeCount(), 0);

    // Removing the copied chain's top node frees all million levels beneath it.
    other.RootElement()->SubNodeAt(0)->RemoveFromParent();
    EXPECT_EQ(other.RootElement()->SubNodeCount(), 0);

    // Freed with its document, a full chain again.
    TXmlNode* node = doc->RootElement();
    // A second chain is built without trimming and is destroyed with the document; the test passes
    // only if that teardown returns.
    for (int i = 0; i < kDepth; ++i) node = node->AppendNewSubNode("n");
    doc.reset();
    SUCCEED();
}

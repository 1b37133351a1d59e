// NodeTraits: the class questions the fast paths ask, and the switch that
// turns those paths off (QUIDDOC_REFERENCE_PATHS=1). The suites that save,
// dump, view and walk nodes run once with each setting (tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/Stream.h"
#include "quiddoc/NodeTraits.h"
#include "quiddoc/Quiddoc.h"
#include "quiddoc/writing/XmlWriter.h"
#include "support/DerivedNodes.h"

namespace quiddoc {
namespace {

using testing::MakeDerived;

// Renamed, and its kind says nothing about its class.
class TRenamedElement : public testing::TRenamedElement {
public:
    using testing::TRenamedElement::TRenamedElement;
    TkxNodeKind GetKind() const override { return TkxNodeKind::Comment; }
};

TEST(NodeTraits, AgreeWithCastsForEveryClass) {
    TQuiddoc doc;
    std::vector<std::unique_ptr<TXmlNode>> nodes;
    for (int kind = 0; kind < kNodeKindCount; ++kind)
        if (const TkxNodeClass* nodeClass = NodeClassOfKind(static_cast<TkxNodeKind>(kind)))
            nodes.push_back(nodeClass->Create(&doc));
    nodes.push_back(TkxContainerNode::Create(&doc));
    nodes.push_back(MakeDerived<TRenamedElement>(doc));
    nodes.push_back(MakeDerived<testing::TShoutingText>(doc));
    nodes.push_back(MakeDerived<testing::TRenamedAttribute>(doc));
    // The stock traits only without the switch.
    const bool stock = !ReferencePathsForced();
    // Twice, so the second round answers from the cache.
    for (int round = 0; round < 2; ++round) {
        for (const auto& node : nodes) {
            const TXmlNode* n = node.get();
            const std::type_info& type = typeid(*n);
            SCOPED_TRACE(type.name());
            EXPECT_EQ(IsContainerNode(n), dynamic_cast<const TkxContainerNode*>(n) != nullptr);
            EXPECT_EQ(IsElementNode(n), dynamic_cast<const TkxElement*>(n) != nullptr);
            EXPECT_EQ(IsCharDataNode(n), dynamic_cast<const TkxCharData*>(n) != nullptr);
            EXPECT_EQ(HasNodeTrait(n, ntWhiteSpace), dynamic_cast<const TkxWhiteSpace*>(n) != nullptr);
            EXPECT_EQ(HasNodeTrait(n, ntCData), dynamic_cast<const TkxCData*>(n) != nullptr);
            EXPECT_EQ(HasNodeTrait(n, ntQuotedText), dynamic_cast<const TkxQuotedText*>(n) != nullptr);
            EXPECT_EQ(HasNodeTrait(n, ntExactElementAlways), type == typeid(TkxElement));
            EXPECT_EQ(HasNodeTrait(n, ntExactElement), stock && type == typeid(TkxElement));
            EXPECT_EQ(HasNodeTrait(n, ntExactAttribute), stock && type == typeid(TkxAttribute));
            EXPECT_EQ(HasNodeTrait(n, ntStockText),
                      stock && (type == typeid(TkxCharData) || type == typeid(TkxWhiteSpace) ||
                                type == typeid(TkxQuotedText)));
            const bool derived = type == typeid(TRenamedElement) || type == typeid(testing::TShoutingText) ||
                                 type == typeid(testing::TRenamedAttribute);
            EXPECT_EQ(HasNodeTrait(n, ntLibraryClass), stock && !derived);
        }
    }
    EXPECT_EQ(NodeTraits(nullptr), 0u);
}

// Keeps each WriteBuffer call as one piece.
class TPieceStream : public TStream {
public:
    int64_t Read(void*, int64_t) override { return 0; }
    int64_t Write(const void* buffer, int64_t count) override {
        pieces.emplace_back(static_cast<const char*>(buffer), static_cast<size_t>(count));
        return count;
    }
    int64_t Seek(int64_t, TSeekOrigin) override { return 0; }

    std::vector<std::string> pieces;
};

// The stock form of a text writes its line ends as pieces of their own, the
// reference form (GetMarkupText) the expanded text in one; a name is viewed
// in the table in place, or copied into the scratch.
TEST(ReferencePaths, SwitchDecidesWhichPathTheLibrarysClassesTake) {
    TQuiddoc doc(nullptr, false, false, true, "r");
    doc.SetLineBreakStyle(lbCRLF);
    doc.RootElement()->SetValue("a\nb");
    TPieceStream stream;
    doc.RootElement()->WriteTo(stream);
    const std::vector<std::string> stockText = {"a", "\r\n", "b"};
    const std::vector<std::string> referenceText = {"a\r\nb"};
    std::vector<std::string> expected = {"<", "r", ">"};
    for (const std::string& piece : ReferencePathsForced() ? referenceText : stockText) expected.push_back(piece);
    for (const char* piece : {"</", "r", ">"}) expected.push_back(piece);
    EXPECT_EQ(stream.pieces, expected);

    std::string scratch;
    EXPECT_EQ(doc.RootElement()->NameView(scratch), "r");
    EXPECT_EQ(scratch, ReferencePathsForced() ? "r" : "");

    // A UTF-8 writer is appended to directly only on the stock path.
    TPieceStream target;
    TkxXmlWriter writer(&doc, 256, target);
    writer.SetTargetEncoding(teUtf8);
    EXPECT_EQ(TkxXmlWriter::DirectUtf8Writer(writer), ReferencePathsForced() ? nullptr : &writer);
}

}  // namespace
}  // namespace quiddoc

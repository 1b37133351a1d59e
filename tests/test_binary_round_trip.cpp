// Binary save then load gives the same document: generated documents through
// memory and files, the renumbered ids of the saved document, and TAVO's dump
// of a binary file against the dump of the text it came from.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "quiddoc/Quiddoc.h"
#include "support/BinaryFixtures.h"
#include "support/CommandRuns.h"
#include "support/DocumentGenerator.h"

namespace quiddoc {
namespace {

using testing::GenerateXmlDocument;
using testing::LoadBinary;
using testing::SaveBinary;
using testing::TLoggedDocument;

constexpr uint64_t kSeeds = 1000;

// Text saved in the form the generator writes.
void UseGeneratorForm(TQuiddoc& document) {
    document.SetLineBreakStyle(lbLF);
    document.SetClosingStyle(csUnset);
}

// Warnings and failures, leaving out the reader's note on a source without
// declaration.
std::vector<std::string> Problems(const TLoggedDocument& document) {
    std::vector<std::string> problems;
    for (const std::string& message : document.Messages())
        if ((message.rfind("warn ", 0) == 0 && message != "warn unknown encoding") || message.rfind("fail ", 0) == 0)
            problems.push_back(message);
    return problems;
}

TEST(BinaryRoundTrip, GeneratedDocumentsLoadBackUnchanged) {
    for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
        TLoggedDocument source;
        UseGeneratorForm(source.Doc);
        source.Doc.LoadFromText(GenerateXmlDocument(seed));
        const std::string text = source.Doc.SaveToUtf8Text();

        const std::string bytes = SaveBinary(source.Doc);
        // The save renumbers the ids in the document; it reads as before.
        ASSERT_EQ(source.Doc.SaveToUtf8Text(), text) << "seed " << seed;

        TLoggedDocument reader;
        UseGeneratorForm(reader.Doc);
        LoadBinary(reader.Doc, bytes);
        ASSERT_EQ(reader.Doc.SaveToUtf8Text(), text) << "seed " << seed;
        ASSERT_TRUE(Problems(source).empty()) << "seed " << seed << ": " << Problems(source).front();
        ASSERT_TRUE(Problems(reader).empty()) << "seed " << seed << ": " << Problems(reader).front();

        // Saving the loaded document again gives a stream of the same length:
        // the same strings are shared and the same ones stand inline.
        ASSERT_EQ(SaveBinary(reader.Doc).size(), bytes.size()) << "seed " << seed;
    }
}

// Loading makes each node itself, in its document's arena: every kind must
// come back as its own class, owned by the loading document, and a node the
// program takes out of the loaded tree must outlive the document.
TEST(BinaryRoundTrip, LoadedNodesHaveTheirKindsClassAndDocument) {
    TQuiddoc source;
    source.LoadFromText(
        "<?xml version=\"1.0\"?>\n<?xml-stylesheet href=\"a.css\"?>\n"
        "<!DOCTYPE r SYSTEM \"r.dtd\" [<!ELEMENT r ANY><!ATTLIST r a CDATA #IMPLIED>"
        "<!ENTITY e \"x\"><!NOTATION n SYSTEM \"n\">]>\n"
        "<!-- c --><r a=\"1\"><![CDATA[d]]><?pi x?> text <s/></r>");
    auto reader = std::make_unique<TQuiddoc>();
    LoadBinary(*reader, SaveBinary(source));

    std::vector<std::string> classes;
    for (const TXmlNode* node = source.TopLevelNodes().FirstItem(); node; node = source.NextNode(node))
        classes.push_back(node->ClassName());
    ASSERT_GE(classes.size(), 14u);
    size_t index = 0;
    for (const TXmlNode* node = reader->TopLevelNodes().FirstItem(); node; node = reader->NextNode(node), ++index) {
        ASSERT_LT(index, classes.size());
        EXPECT_EQ(node->ClassName(), classes[index]);
        EXPECT_EQ(node->OwnerDocument(), reader.get()) << classes[index];
        if (const auto* docType = dynamic_cast<const TkxDocType*>(node)) {
            EXPECT_EQ(docType->SystemLiteral()->OwnerDocument(), reader.get());
            EXPECT_EQ(docType->SystemLiteral()->GetValue(), "r.dtd");
        }
    }
    EXPECT_EQ(index, classes.size());

    TXmlNode* root = reader->TopLevelNodes().LastItem();
    std::unique_ptr<TXmlNode> kept = root->DetachSubNode(root->SubNodeAt(root->SubNodeCount() - 1));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->GetName(), "s");
    reader.reset();
    EXPECT_EQ(kept->OwnerDocument(), nullptr);
}

TEST(BinaryRoundTrip, SaveNumbersStringsByUse) {
    TQuiddoc doc;
    doc.LoadFromText("<r><a x=\"1\">once</a><b x=\"1\"/><b x=\"2\"/><b/></r>");
    TkxSymbolTable& table = *doc.SymbolTable();
    const std::string text = doc.SaveToUtf8Text();
    ASSERT_EQ(table.Intern("r"), 1);

    SaveBinary(doc);
    // "b" and "x" (3 uses each, in either order), then "1" (2 uses), then
    // the strings used once.
    EXPECT_LE(table.Intern("b"), 2);
    EXPECT_LE(table.Intern("x"), 2);
    EXPECT_EQ(table.Intern("1"), 3);
    EXPECT_EQ(table.RepeatedCount(), 3);
    EXPECT_GT(table.Intern("r"), 3);
    EXPECT_EQ(doc.RootElement()->GetName(), "r");
    EXPECT_EQ(doc.SaveToUtf8Text(), text);
}

TEST(BinaryRoundTrip, FilesLoadThroughEitherEntryPoint) {
    const std::string path = ::testing::TempDir() + "binary_round_trip.bxm";
    TQuiddoc source;
    UseGeneratorForm(source);
    source.LoadFromText(GenerateXmlDocument(11));
    const std::string text = source.SaveToUtf8Text();
    source.SaveToBinaryFile(path);

    TQuiddoc direct;
    UseGeneratorForm(direct);
    direct.LoadFromBinaryFile(path);
    EXPECT_EQ(direct.SaveToUtf8Text(), text);

    TQuiddoc detected;
    UseGeneratorForm(detected);
    detected.LoadFromFile(path);
    EXPECT_EQ(detected.SaveToUtf8Text(), text);

    // A stream other than a memory stream is read into memory first.
    TQuiddoc fromFileStream;
    UseGeneratorForm(fromFileStream);
    TkxBinaryXml codec(&fromFileStream);
    codec.SetDocument(&fromFileStream);
    TFileStream file(path, fmOpenRead);
    codec.LoadFromStream(file);
    EXPECT_EQ(fromFileStream.SaveToUtf8Text(), text);

    EXPECT_THROW(direct.LoadFromBinaryFile(path + ".missing"), EFileOpenError);
    EXPECT_THROW(source.SaveToBinaryFile("/nonexistent-dir/x.bxm"), EFileCreateError);
}

TEST(BinaryRoundTrip, TavoDumpsABinaryFileAsTheTextItCameFrom) {
    for (uint64_t seed : {3u, 17u, 42u, 99u}) {
        const std::string textPath = ::testing::TempDir() + "tavo_binary_" + std::to_string(seed) + ".xml";
        const std::string binaryPath = textPath + ".bxm";
        std::ofstream(textPath, std::ios::binary) << GenerateXmlDocument(seed);
        TQuiddoc doc;
        doc.LoadFromFile(textPath);
        doc.SaveToBinaryFile(binaryPath);

        const testing::TRun fromText = testing::RunTavoOn(textPath);
        const testing::TRun fromBinary = testing::RunTavoOn(binaryPath);
        EXPECT_EQ(fromText.status, 0);
        EXPECT_EQ(fromBinary.status, 0);
        EXPECT_NE(fromText.out.find("Root"), std::string::npos) << seed;
        EXPECT_EQ(fromBinary.out, fromText.out) << "seed " << seed;
        EXPECT_EQ(fromBinary.err, fromText.err) << "seed " << seed;
    }
}

}  // namespace
}  // namespace quiddoc

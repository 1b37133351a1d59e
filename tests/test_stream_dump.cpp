// TAVO's dump printed from the stream against the dump of the loaded tree:
// every test document, tolerant-reading cases, encodings, the binary form,
// values that come late (spooled) at sizes around the reader's chunk and the
// spool's memory, and TAVO's choice between the two roads.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "app/DumpSpool.h"
#include "app/StreamDump.h"
#include "app/TreeDump.h"
#include "quiddoc/Quiddoc.h"
#include "quiddoc/streaming/StreamReader.h"
#include "support/CommandRuns.h"
#include "support/DerivedNodes.h"
#include "support/DocumentGenerator.h"
#include "support/TempFiles.h"

namespace {

using namespace quiddoc;
using quiddoc::testing::GenerateXmlDocument;
using quiddoc::testing::MakeDerived;
using quiddoc::testing::MakeSealedWithHiddenChild;
using quiddoc::testing::ReadWholeFile;
using quiddoc::testing::ShellQuoted;
using quiddoc::testing::TRenamedElement;
using quiddoc::testing::TRun;
using quiddoc::testing::WriteTempFile;

// What write puts on a console output, read back from a temporary file.
std::string Captured(const std::function<void(TConsoleOutput&)>& write) {
    std::FILE* file = std::tmpfile();
    std::string text;
    {
        TConsoleOutput out(fileno(file), 4096);
        write(out);
        out.Flush();
    }
    std::rewind(file);
    char buffer[65536];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
    std::fclose(file);
    return text;
}

std::string TreeDumpOf(const std::string& path) {
    return Captured([&](TConsoleOutput& out) {
        TQuiddoc doc;
        TreeDumpFile(doc, path, out);
    });
}

std::string StreamDumpOf(const std::string& path, size_t spoolMemory = kDumpSpoolMemory) {
    return Captured([&](TConsoleOutput& out) {
        TQuiddoc doc;
        TFileStream file(path, fmOpenRead);
        StreamDumpSource(doc, file, out, spoolMemory);
    });
}

// TAVO's road for a file: late lines that fill the spool (here its memory,
// the file allowed none) send the dump back to the start with the value
// looked up, up to maxRestarts times.
std::string FileDumpOf(const std::string& path, size_t spoolMemory, int maxRestarts) {
    return Captured([&](TConsoleOutput& out) {
        TQuiddoc doc;
        StreamDumpFile(doc, path, out, spoolMemory, 0, maxRestarts);
    });
}

void ExpectSameDump(const std::string& name, const std::string& content, size_t spoolMemory = kDumpSpoolMemory) {
    const std::string path = WriteTempFile(name, content);
    const std::string expected = TreeDumpOf(path);
    EXPECT_EQ(StreamDumpOf(path, spoolMemory), expected) << name;
    EXPECT_EQ(FileDumpOf(path, spoolMemory, 20), expected) << name;
    EXPECT_EQ(FileDumpOf(path, spoolMemory, 2), expected) << name;  // then the spool's file
}

// Pieces of every size around the 4 KiB buffer, one after the other, so
// each of them meets a buffer that is empty, partly full or just full.
TEST(ConsoleOutput, PiecesAcrossTheBufferArriveWholeAndInOrder) {
    std::string expected;
    const std::string written = Captured([&](TConsoleOutput& out) {
        // Every byte of a piece differs from its neighbours, so that a short
        // piece copied in overlapping moves shows any byte out of place.
        char fill = 'a';
        for (size_t size : {0, 1, 4095, 1, 4096, 4094, 2, 4097, 0, 8193, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33,
                            4096, 4096, 1 << 20}) {
            std::string piece(size, ' ');
            for (char& byte : piece) {
                byte = fill;
                fill = fill == 'z' ? 'a' : static_cast<char>(fill + 1);
            }
            out.Write(piece);
            expected += piece;
        }
        out.Write(std::string_view());
    });
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected);
}

// Elements of classes derived outside the library are dumped through their
// own operations: a renamed one under its name, in its children's path too,
// a sealed one without the sub-nodes it hides.
TEST(TreeDump, DerivedElementsAnswerThroughTheirOperations) {
    TQuiddoc doc;
    doc.LoadFromText("<r a=\"1\"><p b=\"2\">t</p></r>");
    TXmlNode* root = doc.RootElement();
    root->AddSubNode(MakeSealedWithHiddenChild(doc));
    auto renamed = MakeDerived<TRenamedElement>(doc);
    renamed->SetName("stored");
    renamed->AppendNewSubNode("inner");
    root->AddSubNode(std::move(renamed));
    EXPECT_EQ(Captured([&](TConsoleOutput& out) { DumpNode(root, "Root", out); }),
              "Root.r=\r\nRoot->a=[1]\r\nRoot.r.p=t\r\nRoot.r->b=[2]\r\nRoot.r.sealed=\r\nRoot.r.renamed=\r\n"
              "Root.r.renamed.inner=\r\n");
}

TEST(StreamDump, EveryTestDocument) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(QUIDDOC_TEST_DATA_DIR)) {
        if (!entry.is_regular_file()) continue;
        const std::string path = entry.path().string();
        EXPECT_EQ(StreamDumpOf(path), TreeDumpOf(path)) << path;
        EXPECT_EQ(StreamDumpOf(path, 64), TreeDumpOf(path)) << path;  // spooled lines through the file
        EXPECT_EQ(FileDumpOf(path, 64, 20), TreeDumpOf(path)) << path;  // late values looked up ahead
        ++files;
    }
    EXPECT_GT(files, 100);
}

TEST(StreamDump, LinesOfTheDumpFormat) {
    const std::string path = WriteTempFile(
        "format.xml", "<doc id=\"7\"><a><b x=\"1\"/>late &amp; value</a><c><![CDATA[c1\nc2]]>t</c>tail</doc>");
    EXPECT_EQ(StreamDumpOf(path),
              "Root.doc=tail\r\n"
              "Root->id=[7]\r\n"
              "Root.doc.a=late & value\r\n"
              "Root.doc.a.b=\r\n"
              "Root.doc.a->x=[1]\r\n"
              "Root.doc.c=c1\r\nc2\r\n");
}

struct TDumpCase {
    const char* Name;
    std::string Content;
};

std::string Utf16(const std::u16string& text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

std::string Deep(int depth, bool lateValues) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += lateValues ? "<d a=\"" + std::to_string(i) + "\">" : "<d>v";
    for (int i = 0; i < depth; ++i) text += lateValues ? "<e/>late" + std::to_string(i) + "</d>" : "</d>";
    return text;
}

std::string Wide(int children) {
    std::string text = "<r>";
    for (int i = 0; i < children; ++i) text += "<i n=\"" + std::to_string(i) + "\"><j/>" + std::to_string(i) + "</i>";
    return text + "</r>";
}

TEST(StreamDump, GeneratedAndMalformedDocuments) {
    const TDumpCase cases[] = {
        {"late.xml", "<r><a/><b><c/>  bv  </b>rv</r>"},
        {"cdata-first.xml", "<r><a/><![CDATA[ c ]]>text<b><![CDATA[]]>x</b></r>"},
        {"blank.xml", "<r>   <a>  \n </a>\t</r>"},
        {"no-value.xml", "<r><a><b/></a></r>"},
        {"truncated.xml", "<r><a x=\"1\"><b>t<c/>late"},
        {"truncated-tag.xml", "<r><a x=\"1"},
        {"mismatch.xml", "<r><a><b></a>after</r><s>x</s>"},
        {"illegal.xml", "<r><a><!DOCTYPE x></a>v</r>"},
        {"top-end-tag.xml", "<r>x</r></r><q/>"},
        {"second-root.xml", "<r>1</r><s>2</s>"},
        {"no-root.xml", "<?xml version=\"1.0\"?><!-- none -->"},
        {"entities.xml", "<r a=\"&lt;&#65;&gt;\">&amp;&#x42;<b/></r>"},
        {"utf16le.xml", Utf16(u"<r a=\"\u00e9\"><b/>\u65e5\u672c</r>", false)},
        {"utf16be.xml", Utf16(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><r><b/>\u00e9t\u00e9</r>", true)},
        {"latin1.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><b/>\xE9t\xE9</r>"},
        {"cp1252.xml", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r>\x80<b>\x93q\x94</b></r>"},
        {"deep.xml", Deep(3000, false)},
        {"deep-late.xml", Deep(3000, true)},
        {"wide.xml", Wide(20000)},
    };
    for (const TDumpCase& c : cases) {
        ExpectSameDump(c.Name, c.Content);
        ExpectSameDump(c.Name, c.Content, 100);
    }
    for (uint64_t seed = 1; seed <= 100; ++seed)
        ExpectSameDump("generated.xml", GenerateXmlDocument(seed), seed % 2 ? kDumpSpoolMemory : 128);
}

TEST(StreamDump, BinaryForm) {
    TQuiddoc source;
    source.LoadFromText("<r a=\"1\">  <b> x </b><c><d/>late</c>  tail </r>");
    const std::string path = quiddoc::testing::TempPath("binary.bxml");
    source.SaveToBinaryFile(path);
    EXPECT_EQ(StreamDumpOf(path), TreeDumpOf(path));
    EXPECT_EQ(StreamDumpOf(path), "Root.r=tail\r\nRoot->a=[1]\r\nRoot.r.b=x\r\nRoot.r.c=late\r\nRoot.r.c.d=\r\n");
}

// Late values of every size around the powers of two, spooled with memory
// limits that they cross.
TEST(StreamDump, LateValueSizesAcrossChunksAndSpool) {
    for (const size_t spoolMemory : {size_t{256}, size_t{4096}, size_t{65536}}) {
        for (int bits : {8, 12, 16, 20}) {
            for (const int delta : {-1, 0, 1}) {
                const size_t size = (size_t{1} << bits) + delta;
                const std::string value(size, static_cast<char>('a' + bits % 26));
                const std::string content =
                    "<r><a><b/>" + value + "</a><c><d/><![CDATA[" + value + "]]></c><e x=\"" + value + "\"/>" + value +
                    "</r>";
                const std::string path = WriteTempFile("sized.xml", content);
                const std::string expected = TreeDumpOf(path);
                ASSERT_EQ(StreamDumpOf(path, spoolMemory), expected) << size << " " << spoolMemory;
                ASSERT_EQ(FileDumpOf(path, spoolMemory, 20), expected) << size << " " << spoolMemory;
            }
        }
    }
}

TEST(StreamDump, SpoolFileHoldsWhatMemoryCannot) {
    const std::string content = Wide(5000);
    const std::string path = WriteTempFile("spooled.xml", content + "<!-- -->");
    std::string printed;
    uint64_t fileBytes = 0;
    printed = Captured([&](TConsoleOutput& out) {
        TQuiddoc doc;
        doc.SetWhitespaceMode(wmIndented);
        TDumpSpool spool(out, 1000);
        TStreamDump dump(spool);
        TkxStreamReader reader(doc, dump);
        reader.ReadFile(path);
        EXPECT_FALSE(spool.Spooling());
        fileBytes = spool.Store().FileBytesWritten();
    });
    EXPECT_EQ(printed, TreeDumpOf(path));
    EXPECT_GT(fileBytes, 100000u);  // the root waited for a value to the end
}

// A pipe cannot be read again: its late lines stay in the spool's file
// however small the spool's limits.
TEST(StreamDump, PipeKeepsItsSpool) {
    const std::string content = Wide(3000) + "<!-- after -->";
    const std::string expected = TreeDumpOf(WriteTempFile("pipe-source.xml", content));
    const std::string fifo = quiddoc::testing::TempPath("dump.fifo");
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
        std::FILE* file = std::fopen(fifo.c_str(), "wb");
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
    });
    const std::string printed = FileDumpOf(fifo, 64, 20);
    writer.join();
    EXPECT_EQ(printed, expected);
}

TEST(StreamDump, TavoChoosesTheRoad) {
    const std::string path = WriteTempFile("road.xml", "<r a=\"1\"><b/>late</r>");
    const std::string expected = "Root.r=late\r\nRoot->a=[1]\r\nRoot.r.b=\r\n";
    for (const char* setting : {"always", "never", "auto", "bogus"}) {
        const TRun withSetting =
            quiddoc::testing::RunShellCommand(std::string("TAVO_STREAM=") + setting + " " +
                                              ShellQuoted(QUIDDOC_TAVO_PATH) + " " + ShellQuoted(path));
        EXPECT_EQ(withSetting.status, 0) << setting;
        EXPECT_EQ(withSetting.out, expected) << setting;
    }
    // A pipe is streamed.
    const TRun piped = quiddoc::testing::RunShellCommand("cat " + ShellQuoted(path) + " | " +
                                                         ShellQuoted(QUIDDOC_TAVO_PATH) + " /dev/stdin");
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out, expected);
    // A missing file fails alike on both roads.
    for (const char* setting : {"always", "never"}) {
        const TRun missing = quiddoc::testing::RunShellCommand(std::string("TAVO_STREAM=") + setting + " " +
                                                               ShellQuoted(QUIDDOC_TAVO_PATH) + " /nonexistent/x.xml");
        EXPECT_EQ(missing.status, 1);
        EXPECT_EQ(missing.out, "");
        EXPECT_NE(missing.err.find("Exception EFileOpenError"), std::string::npos);
    }
}

}  // namespace

// Text saving: encodings and byte-order marks, messages, progress, chunked
// output, indented layout and failing targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include "quiddoc/Quiddoc.h"
#include "support/MessageLog.h"
#include "support/NodeFixtures.h"
#include "support/TempFiles.h"

namespace quiddoc {
namespace {

using testing::TMessageLog;

// Records every write it receives; takes only `capacity` bytes in all when
// one is given, like a full disk.
class TRecordingStream : public TStream {
public:
    // A capacity of -1, the default, means no limit; any value of zero or more caps the total
    // bytes kept in content.
    explicit TRecordingStream(int64_t capacity = -1) : capacity_(capacity) {}

    int64_t Read(void*, int64_t) override { return 0; }
    // Every call's requested count is logged in writeSizes, even when fewer bytes are taken.
    // Returning less than count is how a full target shows itself. With capacity 4, a 12-byte
    // write keeps 4 bytes and returns 4. Any write after that keeps 0.
    int64_t Write(const void* buffer, int64_t count) override {
        writeSizes.push_back(count);
        int64_t taken = count;
        if (capacity_ >= 0) taken = std::min<int64_t>(count, capacity_ - static_cast<int64_t>(content.size()));
        content.append(static_cast<const char*>(buffer), static_cast<size_t>(taken));
        return taken;
    }
    // The offset and origin are ignored; every seek answers the end of what has been kept so far.
    int64_t Seek(int64_t, TSeekOrigin) override { return static_cast<int64_t>(content.size()); }

    std::string content;
    std::vector<int64_t> writeSizes;

private:
    int64_t capacity_;
};

// A document holding the root element "r" with the given value.
struct TValueDocument {
    // The default member initializer builds Doc before this body runs, so RootElement already
    // gives the "r" element when SetValue is called.
    explicit TValueDocument(std::string_view value) { Doc.RootElement()->SetValue(value); }
    TQuiddoc Doc{nullptr, false, false, true, "r"};
};

// Each UTF-16 code unit is split into its high and low byte, and the order depends on bigEndian;
// no byte-order mark is added. For example, U+00E9 gives "\xE9\x00" little-endian and "\x00\xE9"
// big-endian. U+1F600 is already two surrogate units in a u16string, so it gives four bytes.
std::string Utf16Bytes(std::u16string_view text, bool bigEndian) {
    std::string bytes;
    for (char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// signatureRow picks the row of EncodingSignatures whose Length the written signature must match.
// The mark bytes themselves are checked against the literal mark.
TEST(Saving, Utf16OutputBeginsWithItsMarkAndKeepsCharactersAboveTheBmp) {
    struct Case {
        TkxTextEncoding encoding;
        int signatureRow;
        bool bigEndian;
    };
    for (const Case& c : {Case{teUtf16LE, 7, false}, Case{teUtf16BE, 6, true}}) {
        TValueDocument fixture("\u00e9\U0001F600");
        fixture.Doc.SetStreamEncoding(c.encoding);

        const std::string saved = fixture.Doc.SaveToText();

        const std::string mark = c.bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        EXPECT_EQ(saved, mark + Utf16Bytes(u"<r>\u00e9\U0001F600</r>", c.bigEndian)) << EncodingName(c.encoding);
        const TkxEncodingSignature& written = fixture.Doc.StreamSignature();
        const TkxEncodingSignature& row = EncodingSignatures[static_cast<size_t>(c.signatureRow)];
        // Only the first two bytes of the recorded signature are compared, since both UTF-16 marks
        // are two bytes long.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(written.Bytes), 2), mark);
        EXPECT_EQ(written.Length, row.Length);
        EXPECT_EQ(written.Encoding, c.encoding);
        EXPECT_TRUE(written.HasBom);
    }
}

// The mark is detected on load and reported in the signature. A UTF-8 save still writes none and
// resets the signature to length 0 with HasBom false.
TEST(Saving, Utf8OutputHasNoMarkEvenAfterASourceWithOne) {
    TQuiddoc doc;
    doc.LoadFromText("\xEF\xBB\xBF<r>x</r>");
    ASSERT_TRUE(doc.StreamSignature().HasBom);
    ASSERT_EQ(doc.StreamEncoding(), teUtf8);

    EXPECT_EQ(doc.SaveToText(), "<r>x</r>");
    EXPECT_EQ(doc.StreamSignature().Length, 0);
    EXPECT_EQ(doc.StreamSignature().Encoding, teUtf8);
    EXPECT_FALSE(doc.StreamSignature().HasBom);
}

// Code page 1252 maps é to 0xE9 and € to 0x80. The CJK character and the emoji have no byte there,
// so each becomes "?" with a warning. The emoji gives a single "?", not one per surrogate.
TEST(Saving, CodePageOutputConvertsEachCharacterAndWarnsOnSubstitution) {
    struct Case {
        const char* value;
        const char* expectedByte;
        bool substituted;
    };
    for (const Case& c : {Case{"\u00e9", "\xE9", false}, Case{"\u20ac", "\x80", false}, Case{"\u4e00", "?", true},
                          Case{"\U0001F600", "?", true}}) {
        TValueDocument fixture(c.value);
        fixture.Doc.SetStreamEncoding(teAnsi);
        fixture.Doc.SetStreamCodePage(1252);
        std::vector<std::string> warnings;  // sender class and text
        // Only warnings are kept, prefixed with the sender's class name, so the test can check
        // that the writer raised them.
        fixture.Doc.OnMessage = [&](TObject* sender, TkxMessageLevel level, const std::string& text) {
            if (level == mlWarning) warnings.push_back(std::string(sender->ClassName()) + ": " + text);
        };

        EXPECT_EQ(fixture.Doc.SaveToText(), std::string("<r>") + c.expectedByte + "</r>") << c.value;

        if (c.substituted)
            EXPECT_EQ(warnings, std::vector<std::string>{"TkxXmlWriter: default char used for codepage substitution"})
                << c.value;
        else
            EXPECT_TRUE(warnings.empty()) << c.value;
    }
}

TEST(Saving, UnsupportedEncodingIsRefusedAndNothingIsWritten) {
    TValueDocument fixture("x");
    fixture.Doc.SetStreamEncoding(teUcs4LE);
    // Length 3 marks the signature, so the test can see that a refused save leaves it untouched.
    TkxEncodingSignature before;
    before.Length = 3;
    fixture.Doc.SetStreamSignature(before);
    TMessageLog log(fixture.Doc);

    TRecordingStream target;
    // For the unsupported encoding the target must get no write call at all, not even an empty
    // one.
    fixture.Doc.SaveToStream(target);

    EXPECT_TRUE(target.writeSizes.empty());
    EXPECT_EQ(log.TextsAt(mlFailure), std::vector<std::string>{"unsupported encoding (utf-32)"});
    EXPECT_EQ(fixture.Doc.StreamSignature().Length, 3);
    EXPECT_EQ(fixture.Doc.SaveToText(), "");
}

TEST(Saving, RefusedFileSaveLeavesAnExistingFileAsItWas) {
    const std::string path = ::testing::TempDir() + "refused_save.xml";
    { std::ofstream(path) << "<kept/>"; }
    TValueDocument fixture("x");
    fixture.Doc.SetStreamEncoding(teEbcdic);

    fixture.Doc.SaveToFile(path);

    EXPECT_EQ(testing::ReadWholeFile(path), "<kept/>");
    std::remove(path.c_str());
}

// SaveToUtf8Text and SaveToWideText ignore the stream encoding, while SaveToText writes big-endian
// UTF-16 with its mark.
TEST(Saving, Utf8TextIgnoresTheStreamEncodingWhileTextFollowsIt) {
    TValueDocument fixture("\u00e9");
    fixture.Doc.SetStreamEncoding(teUtf16BE);

    EXPECT_EQ(fixture.Doc.SaveToUtf8Text(), "<r>\u00e9</r>");
    EXPECT_EQ(fixture.Doc.SaveToWideText(), u"<r>\u00e9</r>");
    EXPECT_EQ(fixture.Doc.SaveToText(), "\xFE\xFF" + Utf16Bytes(u"<r>\u00e9</r>", true));
}

// This document saves a declaration as its first node, and only then is the info message sent,
// naming the encoding and the code page set here.
TEST(Saving, FirstNodeDeclarationIsAnnouncedWithItsEncodingAndTheCodePage) {
    TQuiddoc doc(nullptr, true, false, true, "r");
    doc.SetStreamCodePage(65001);
    TMessageLog log(doc);

    doc.SaveToText();
    EXPECT_EQ(log.TextsAt(mlInfo),
              std::vector<std::string>{"writing declaration with encoding \"utf-8\" and codepage 65001"});

    // A comment inserted at index 0 moves the declaration off first place. A fresh log then shows
    // that no info message is sent any more.
    doc.TopLevelNodes().Insert(0, TkxComment::Create(&doc));
    TMessageLog laterLog(doc);
    doc.SaveToText();
    EXPECT_TRUE(laterLog.TextsAt(mlInfo).empty());
}

// With no root there is nothing but the mark to write. Progress is reported once at 0 and once at
// the end: 0 and 0 for UTF-8, 0 and 2 for UTF-16LE.
TEST(Saving, EmptyDocumentWritesOnlyItsMarkAndReportsProgressTwice) {
    struct Case {
        TkxTextEncoding encoding;
        std::string expected;
    };
    for (const Case& c : {Case{teUtf8, ""}, Case{teUtf16LE, "\xFF\xFE"}}) {
        TQuiddoc doc(nullptr, false, false, false, "");
        doc.SetStreamEncoding(c.encoding);
        std::vector<int64_t> progress;
        doc.OnStreamProgress = [&](TQuiddoc*, int64_t position) { progress.push_back(position); };

        EXPECT_EQ(doc.SaveToText(), c.expected);
        EXPECT_EQ(progress, (std::vector<int64_t>{0, static_cast<int64_t>(c.expected.size())}));
    }
}

// A document of well over a kilobyte: the root "list" with numbered items.
void FillList(TQuiddoc& doc) {
    // Sixty items, each holding two- and four-byte characters, so the 256-byte chunk edges can
    // fall inside a character.
    TXmlNode* root = doc.RootElement();
    for (int i = 0; i < 60; ++i) {
        TXmlNode* item = root->AppendNewSubNode("item");
        item->AddNewAttr("n", std::to_string(i));
        item->SetValue("caf\u00e9 \U0001F600");
    }
}

TEST(Saving, TargetReceivesWholeChunksOf256BytesAndTheRestLast) {
    for (TkxTextEncoding encoding : {teUtf8, teUtf16LE}) {
        TQuiddoc doc(nullptr, false, false, true, "list");
        FillList(doc);
        doc.SetStreamEncoding(encoding);
        std::vector<int64_t> progress;
        doc.OnStreamProgress = [&](TQuiddoc*, int64_t position) { progress.push_back(position); };
        // The progress handler also fires during this reference save, so its reports are cleared
        // and only those of SaveToStream remain.
        const std::string utf8 = doc.SaveToUtf8Text();
        progress.clear();

        TRecordingStream target;
        doc.SaveToStream(target);

        const std::string expected =
            encoding == teUtf8 ? utf8 : "\xFF\xFE" + Utf16Bytes(Utf8TextToWide(utf8), false);
        EXPECT_EQ(target.content, expected);
        ASSERT_GE(target.writeSizes.size(), 2u);
        // Every write but the last is exactly 256 bytes; the last carries the remainder, from 1 to
        // 256.
        for (size_t i = 0; i + 1 < target.writeSizes.size(); ++i) EXPECT_EQ(target.writeSizes[i], 256) << i;
        EXPECT_GT(target.writeSizes.back(), 0);
        EXPECT_LE(target.writeSizes.back(), 256);
        // Progress counts the UTF-8 bytes written through the writer, the mark included.
        const int64_t mark = encoding == teUtf8 ? 0 : 2;
        EXPECT_EQ(progress.front(), 0);
        // For UTF-16 the final position is 2 plus the UTF-8 length, not the number of UTF-16 bytes
        // handed to the target.
        EXPECT_EQ(progress.back(), mark + static_cast<int64_t>(utf8.size()));
    }
}

TEST(Saving, FailingTargetIsReportedNotSwallowed) {
    TValueDocument fixture("short");  // fits in the last chunk, handed over at the end of the save
    // Capacity 4 is smaller than "<r>short</r>" (12 bytes). The short write comes from the single
    // final hand-over and must still raise EWriteError.
    TRecordingStream full(4);
    EXPECT_THROW(fixture.Doc.SaveToStream(full), EWriteError);

    // /dev/full can be opened but every write to it fails, which gives EWriteError. The missing
    // directory fails when the file is created, which gives EFileCreateError.
    EXPECT_THROW(fixture.Doc.SaveToFile("/dev/full"), EWriteError);
    EXPECT_THROW(fixture.Doc.SaveToFile(::testing::TempDir() + "no-such-dir/x.xml"), EFileCreateError);
}

TEST(Saving, FileSaveWritesTheSameBytesAsTextSave) {
    TQuiddoc doc(nullptr, true, false, true, "list");
    FillList(doc);
    doc.SetStreamEncoding(teUtf16BE);
    const std::string path = ::testing::TempDir() + "saved.xml";

    doc.SaveToFile(path);

    // The file holds exactly the SaveToText bytes, mark included.
    EXPECT_EQ(ReadWholeFile(path), doc.SaveToText());
    std::remove(path.c_str());
}

TEST(Saving, IndentedLayoutFollowsIndentTextAndLineBreakStyle) {
    struct Case {
        TkxWhitespaceMode mode;
        TkxLineBreakStyle style;
        const char* expected;
    };
    // Each level is indented by one IndentText, and every node ends with the chosen line break.
    // The childless c closes as "<c/>" under the default closing style.
    const Case cases[] = {
        {wmIndented, lbLF,
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root id=\"1\">\n  <a>x</a>\n  <b>\n    <c/>\n  </b>\n"
         "  <!--note-->\n</root>\n"},
        {wmIndented, lbCRLF,
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<root id=\"1\">\r\n  <a>x</a>\r\n  <b>\r\n    <c/>\r\n"
         "  </b>\r\n  <!--note-->\r\n</root>\r\n"},
        {wmIndented, lbCR,
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r<root id=\"1\">\r  <a>x</a>\r  <b>\r    <c/>\r  </b>\r"
         "  <!--note-->\r</root>\r"},
        // Without indentation only the declaration keeps its line break.
        {wmPlain, lbCRLF,
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<root id=\"1\"><a>x</a><b><c/></b><!--note--></root>"},
    };
    for (const Case& c : cases) {
        TQuiddoc doc(nullptr, true, false, true, "root");
        doc.SetWhitespaceMode(c.mode);
        doc.SetLineBreakStyle(c.style);
        doc.SetIndentText("  ");
        TXmlNode* root = doc.RootElement();
        root->AddNewAttr("id", "1");
        root->AppendNewSubNode("a")->SetValue("x");
        root->AppendNewSubNode("b")->AppendNewSubNode("c");
        TkxComment::CreateUnder(&doc, root)->SetValue("note");

        EXPECT_EQ(doc.SaveToText(), c.expected) << int(c.mode) << "/" << int(c.style);
    }
}

TEST(Saving, DeeplyNestedDocumentSavesWithoutRecursion) {
    // At 100000 levels, recursive writing would risk the stack. With csEndTag the innermost empty
    // element is written "<e></e>", so the expected text is simply all the opens and then all the
    // closes.
    constexpr int kDepth = 100000;
    TQuiddoc doc(nullptr, false, false, true, "e");
    TXmlNode* node = doc.RootElement();
    for (int i = 1; i < kDepth; ++i) node = node->AppendNewSubNode("e");
    doc.SetClosingStyle(csEndTag);

    const std::string saved = doc.SaveToUtf8Text();

    std::string expected;
    for (int i = 0; i < kDepth; ++i) expected += "<e>";
    for (int i = 0; i < kDepth; ++i) expected += "</e>";
    EXPECT_EQ(saved, expected);
}

// The writer on its own.

TEST(XmlWriter, LongWritesConvertAcrossSliceBoundaries) {
    // Characters of one to four bytes, so that any cut can fall inside one.
    std::string utf8;
    std::u16string utf16;
    // Each round adds 10 UTF-8 bytes (1+2+3+4), 200000 bytes in all. The 256-byte slices therefore
    // cut through characters, and surrogate pairs must still come out whole.
    for (int i = 0; i < 20000; ++i) {
        utf8 += "a\u00e9\u4e00\U0001F600";
        utf16 += u"a\u00e9\u4e00\U0001F600";
    }
    for (TkxTextEncoding encoding : {teUtf16LE, teUtf16BE}) {
        TkxStringStream target;
        {
            TkxXmlWriter writer(nullptr, 256, target);
            writer.SetTargetEncoding(encoding);
            EXPECT_EQ(writer.Write(utf8.data(), static_cast<int64_t>(utf8.size())),
                      static_cast<int64_t>(utf8.size()));
            // Both the write's return value and Position count UTF-8 bytes taken, not the UTF-16
            // bytes produced.
            EXPECT_EQ(writer.Position(), static_cast<int64_t>(utf8.size()));
            writer.Flush();
        }
        // The inner scope ends the writer before the target's content is read.
        EXPECT_EQ(target.ContentText(), Utf16Bytes(utf16, encoding == teUtf16BE));
    }

    TQuiddoc doc;
    TMessageLog log(doc);
    TkxStringStream target;
    // The three non-ASCII characters lie past more than a hundred slices. Under 1252, é becomes
    // 0xE9 and each CJK character becomes "?".
    const std::string accents = std::string(30000, 'x') + "\u00e9\u4e00\u4e00";
    {
        TkxXmlWriter writer(&doc, 256, target);
        writer.SetTargetCodePage(1252);
        writer.WriteBuffer(accents.data(), static_cast<int64_t>(accents.size()));
        writer.Flush();
    }
    EXPECT_EQ(target.ContentText(), std::string(30000, 'x') + "\xE9??");
    // One warning for the write, however many characters it replaced.
    EXPECT_EQ(log.TextsAt(mlWarning).size(), 1u);
}

TEST(XmlWriter, AsciiIsRecodedByPagesThatDoNotKeepIt) {
    struct Case {
        int32_t codePage;
        const char* expected;
    };
    // UTF-7 as a code page writes "+" as "+-".
    for (const Case& c : {Case{1252, "a+b"}, Case{65000, "a+-b"}}) {
        TkxStringStream target;
        {
            TkxXmlWriter writer(nullptr, 256, target);
            writer.SetTargetCodePage(c.codePage);
            writer.WriteBuffer("a+b", 3);
            writer.Flush();
        }
        EXPECT_EQ(target.ContentText(), c.expected) << c.codePage;
    }
}

TEST(XmlWriter, ConversionBufferOnlyGrowsAndIsUnusedForUtf8) {
    TkxStringStream target;
    TkxXmlWriter writer(nullptr, 256, target);
    writer.SetTargetEncoding(teUtf8);
    const std::string text(1000, 'x');
    writer.WriteBuffer(text.data(), 1000);
    // UTF-8 output needs no conversion, so the conversion buffer stays at size 0.
    EXPECT_EQ(writer.ConvertBufferSize(), 0u);

    writer.SetTargetEncoding(teUtf16LE);
    writer.WriteBuffer(text.data(), 1000);
    // 1000 ASCII bytes written as UTF-16LE need at least 2000 bytes of buffer. The later 10-byte
    // write reuses that buffer, so its size stays the same.
    const size_t grown = writer.ConvertBufferSize();
    EXPECT_GE(grown, 2000u);
    writer.WriteBuffer(text.data(), 10);
    EXPECT_EQ(writer.ConvertBufferSize(), grown);
    // Size counts UTF-8 bytes taken across all writes: 1000 + 1000 + 10 = 2010. BytesPassedOn
    // counts converted bytes: 1000 as UTF-8, then 2000 and 20 as UTF-16.
    EXPECT_EQ(writer.Size(), 2010);
    EXPECT_EQ(writer.BytesPassedOn(), 1000 + 2000 + 20);
}

TEST(XmlWriter, WriteInAnUnwritableEncodingPassesNothingOn) {
    TQuiddoc doc;
    TMessageLog log(doc);
    TRecordingStream target;
    {
        TkxXmlWriter writer(&doc, 256, target);
        writer.SetTargetEncoding(teUcs4BE);
        // In UTF-32 the write takes nothing and returns 0. It sends one failure message naming the
        // encoding, and Flush then has nothing to hand over.
        EXPECT_EQ(writer.Write("abc", 3), 0);
        EXPECT_EQ(writer.Size(), 0);
        writer.Flush();
    }
    EXPECT_TRUE(target.writeSizes.empty());
    EXPECT_EQ(log.TextsAt(mlFailure), std::vector<std::string>{"unsupported encoding (utf-32BE)"});
}

}  // namespace
}  // namespace quiddoc

// The zlib payload coder on the binary codec's coder events.
#include <gtest/gtest.h>

#include <zlib.h>

#include <string>

#include "binxml/zlib/ZlibCoder.h"
#include "quiddoc/Quiddoc.h"

using namespace quiddoc;

namespace {

// A document whose strings repeat, so that compression pays.
std::string RepetitiveXml(int items) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<list>";
    for (int i = 0; i < items; ++i)
        xml += "<item kind=\"entry\" n=\"" + std::to_string(i % 10) + "\">repeated text of an item</item>";
    return xml + "</list>";
}

std::string SaveBinary(TQuiddoc& doc, bool compress) {
    TkxBinaryXml codec(&doc);
    // The codec is prepared from the document first, and the zlib coder is installed on top of
    // that set-up. With compress false, the output is the uncoded binary form.
    doc.PrepareBinaryCodec(codec);
    if (compress) UseZlibCoder(codec);
    TkxStringStream out;
    codec.SaveToStream(out);
    return out.ContentText();
}

// Loads binary bytes with the zlib coder in place; answers the UTF-8 text.
std::string LoadBinary(const std::string& bytes, std::string* messages = nullptr) {
    TQuiddoc doc;
    // Messages are collected as "level: text" lines, and only when a buffer is given.
    if (messages)
        doc.OnMessage = [messages](TObject*, TkxMessageLevel level, const std::string& text) {
            *messages += std::string(MessageLevelNames[level]) + ": " + text + "\n";
        };
    TkxBinaryXml codec(&doc);
    doc.PrepareBinaryCodec(codec);
    UseZlibCoder(codec);
    TkxStringStream in(bytes);
    codec.LoadFromStream(in);
    return doc.SaveToUtf8Text();
}

std::string Deflated(const std::string& plain) {
    // Uses zlib's one-shot compress into a buffer sized by compressBound, then trims it to the
    // size written. The result is a plain zlib stream to feed straight to the decoder.
    uLongf size = compressBound(plain.size());
    std::string out(size, '\0');
    EXPECT_EQ(compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
                       plain.size()),
              Z_OK);
    out.resize(size);
    return out;
}

}  // namespace

TEST(ZlibCoder, CompressedDocumentLoadsBackAndIsSmaller) {
    TQuiddoc doc;
    doc.LoadFromText(RepetitiveXml(300));
    const std::string expected = doc.SaveToUtf8Text();
    const std::string plain = SaveBinary(doc, false);
    const std::string coded = SaveBinary(doc, true);

    EXPECT_EQ(coded.substr(0, 4), "$BXM");
    // The coded file keeps the four-byte marker at its start and names its coder from offset 5,
    // followed by a newline.
    EXPECT_EQ(coded.substr(5, 5), "zlib\n");
    // Coding must cut the size to less than a quarter of the plain binary form.
    EXPECT_LT(coded.size() * 4, plain.size()) << "plain " << plain.size() << ", coded " << coded.size();

    std::string messages;
    EXPECT_EQ(LoadBinary(coded, &messages), expected);
    EXPECT_NE(messages.find("info: coder name: zlib, compressed size: "), std::string::npos) << messages;
    EXPECT_EQ(messages.find("fail:"), std::string::npos) << messages;
    // The same codec set-up reads the uncoded form too.
    EXPECT_EQ(LoadBinary(plain), expected);
}

TEST(ZlibCoder, EmptyDocumentRoundTrips) {
    TQuiddoc doc;
    // Even an empty document gets the coder name written and loads back to empty text.
    doc.ResetTo(false, false, false);
    const std::string coded = SaveBinary(doc, true);
    EXPECT_EQ(coded.substr(5, 4), "zlib");
    EXPECT_EQ(LoadBinary(coded), "");
}

TEST(ZlibCoder, EveryLevelRoundTripsAndBadLevelsAreRefused) {
    TQuiddoc doc;
    doc.LoadFromText(RepetitiveXml(20));
    const std::string expected = doc.SaveToUtf8Text();
    // Level -1 is zlib's default level, and 0 to 9 span zlib's range; each must load back
    // unchanged.
    for (int level : {-1, 0, 1, 9}) {
        TkxBinaryXml codec(&doc);
        doc.PrepareBinaryCodec(codec);
        UseZlibCoder(codec, level);
        TkxStringStream out;
        codec.SaveToStream(out);
        EXPECT_EQ(LoadBinary(out.ContentText()), expected) << "level " << level;
    }
    // Levels outside -1..9 throw as soon as the encoder is built.
    EXPECT_THROW(ZlibEncoder(10), EQuiddocError);
    EXPECT_THROW(ZlibEncoder(-2), EQuiddocError);
}

TEST(ZlibCoder, DecoderRefusesMalformedPayloads) {
    const std::string plain = "payload bytes payload bytes payload bytes";
    const std::string good = Deflated(plain);
    std::string corrupt = good;
    // Flipping bits in the middle byte damages the compressed data.
    corrupt[corrupt.size() / 2] = static_cast<char>(corrupt[corrupt.size() / 2] ^ 0x5A);
    struct TCase {
        const char* Label;
        std::string Coded;
        int64_t PlainSize;
        std::string CoderName;
    } cases[] = {
        {"other coder name", good, static_cast<int64_t>(plain.size()), "lzma"},
        {"corrupt data", corrupt, static_cast<int64_t>(plain.size()), "zlib"},
        {"truncated", good.substr(0, good.size() - 3), static_cast<int64_t>(plain.size()), "zlib"},
        {"empty", "", static_cast<int64_t>(plain.size()), "zlib"},
        {"bytes after the end", good + "xx", static_cast<int64_t>(plain.size()), "zlib"},
        {"inflates short of the size", good, static_cast<int64_t>(plain.size()) + 1, "zlib"},
        {"inflates past the size", good, 5, "zlib"},
    };
    // Each case must throw EFilerError: the wrong coder name, damaged, cut or empty data, trailing
    // bytes, or an inflated length that differs from the recorded size.
    const TkxCoderEvent decode = ZlibDecoder();
    for (TCase& c : cases) {
        TkxStringStream source(c.Coded);
        TkxFastMemStream target;
        EXPECT_THROW(decode(source, target, c.PlainSize, c.CoderName), EFilerError) << c.Label;
        // Output never runs past the recorded size.
        EXPECT_LE(target.Size(), c.PlainSize) << c.Label;
    }
    // The intact payload with the matching size and name decodes to the original bytes.
    TkxStringStream source(good);
    TkxStringStream target;
    std::string name = "zlib";
    decode(source, target, static_cast<int64_t>(plain.size()), name);
    EXPECT_EQ(target.ContentText(), plain);
}

TEST(ZlibCoder, CorruptCompressedFileFailsTheLoad) {
    TQuiddoc doc;
    doc.LoadFromText(RepetitiveXml(50));
    std::string coded = SaveBinary(doc, true);
    // Flipping a byte near the end damages the compressed payload, and the whole load must then
    // throw.
    coded[coded.size() - 10] = static_cast<char>(coded[coded.size() - 10] ^ 0xFF);
    EXPECT_THROW(LoadBinary(coded), EFilerError);
}

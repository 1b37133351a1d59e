// Writes the generated seed corpora of the fuzz targets:
//
//   seed_generator OUTDIR MAXBYTES
//
// fills OUTDIR/text_load, OUTDIR/binary_load and OUTDIR/typed_values with
// inputs of realistic size: texts, attribute values, names, comments,
// instructions, CDATA sections and entity literals from 4 KiB to 1 MiB
// (sizes around the powers of two), elements with thousands of attributes,
// deep nesting, long sibling lists, the same documents in every encoding the
// reader takes, their binary form as the library writes it, and long typed
// values. Inputs larger than MAXBYTES are left out, so a short run can ask for
// small seeds only. The output is the same on every run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "quiddoc/Quiddoc.h"

using namespace quiddoc;
namespace fs = std::filesystem;

namespace {

// Sizes that cross the buffers of the library: the string table's arena
// blocks, the reader's and writer's chunks, the binary batches.
constexpr size_t TextSizes[] = {4095, 4096, 4097, 8193, 16384, 65535, 65536, 65537, 262145, 1048575, 1048576, 1048577};

// Sends each seed to OUTDIR/target/name and counts seeds and bytes for the closing report; one
// writer serves every corpus.
class TSeedWriter {
public:
    TSeedWriter(fs::path root, size_t maxBytes) : root_(std::move(root)), maxBytes_(maxBytes) {}

    // Writes one seed unless it exceeds the size limit.
    void Write(const char* target, const std::string& name, const std::string& bytes) {
        // The limit is checked before either write, so a text_load seed and its stream_dump copy
        // are kept or dropped together.
        if (bytes.size() > maxBytes_) return;
        // The stream dump target reads its input as the text target does.
        if (std::string_view(target) == "text_load") WriteOne("stream_dump", name, bytes);
        WriteOne(target, name, bytes);
    }
    // Creates the target directory on first use and replaces any file of the same name; a failed
    // open or write shows in the stream state after the write and stops the program with status 1.
    void WriteOne(const char* target, const std::string& name, const std::string& bytes) {
        const fs::path dir = root_ / target;
        fs::create_directories(dir);
        std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "seed_generator: cannot write %s\n", (dir / name).c_str());
            std::exit(1);
        }
        // These counters include the stream_dump copies, so the report counts every file written.
        ++written_;
        bytes_ += bytes.size();
    }
    size_t MaxBytes() const { return maxBytes_; }
    size_t Written() const { return written_; }
    size_t Bytes() const { return bytes_; }

private:
    fs::path root_;
    size_t maxBytes_;
    size_t written_ = 0;
    size_t bytes_ = 0;
};

// ---- Text pieces ----

// Sample words of one script, in UTF-8.
struct TScript {
    const char* Name;
    std::vector<std::string> Words;
};

const TScript Latin{"latin", {"caf\xC3\xA9", "na\xC3\xAFve", "\xC3\x86r\xC3\xB8", "stra\xC3\x9F" "e", "fa\xC3\xA7" "ade",
                              "\xC2\xA3" "5", "\xE2\x82\xAC" "9", "se\xC3\xB1or", "the", "quick", "brown", "fox"}};
const TScript Cyrillic{"cyrillic", {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "\xD0\xBC\xD0\xB8\xD1\x80",
                                    "\xD0\xB4\xD0\xBE\xD0\xBC", "text"}};
const TScript Greek{"greek", {"\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1",
                              "\xCE\xBA\xCF\x8C\xCF\x83\xCE\xBC\xCE\xB5", "alpha"}};
const TScript Japanese{"japanese", {"\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF",
                                    "\xE4\xB8\x96\xE7\x95\x8C", "\xE3\x82\xAB\xE3\x82\xBF\xE3\x82\xAB\xE3\x83\x8A",
                                    "\xEF\xBD\xB1", "ascii"}};
const TScript Chinese{"chinese", {"\xE4\xB8\xAD\xE6\x96\x87", "\xE6\x96\x87\xE6\x9C\xAC", "\xE6\xB5\x8B\xE8\xAF\x95", "x1"}};
const TScript Korean{"korean", {"\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4", "\xEB\xAC\xB8\xEC\x9E\x90", "k"}};
// Besides words of several scripts, this list holds entity and character references and line-end
// and tab characters, so prose drawn from it exercises reference and line-end handling.
const TScript Mixed{"mixed", {"plain", "caf\xC3\xA9", "\xE4\xB8\xAD\xE6\x96\x87", "\xF0\x9F\x98\x80", "&amp;", "&lt;tag&gt;",
                              "&#233;", "&#x1F600;", "&quot;q&quot;", "\r\n", "\r", "\t", "a\xC2\xA0" "b"}};

// Words of the script separated by blanks, cut to exactly size bytes at a
// character boundary (padded with 'x').
std::string Prose(size_t size, const TScript& script, std::mt19937& random) {
    std::string text;
    text.reserve(size + 16);
    // Whole words and separators are appended until the text reaches size, with about one
    // separator in eleven a newline; the text usually overshoots and is cut below.
    while (text.size() < size) {
        text += script.Words[random() % script.Words.size()];
        text += (random() % 11 == 0) ? "\n" : " ";
    }
    // Starting at size, the cut steps back over UTF-8 continuation bytes, so no character is
    // split.
    size_t cut = size;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    // An entity reference cut in the middle would lose its markup form.
    const size_t amp = text.rfind('&', cut ? cut - 1 : 0);
    // Example: text "xy &amp; z" with size 6 puts the cut at 6, inside the reference; its '&' at 3
    // has its ';' at 7, not before 6, so the cut moves to 3 and the result is "xy xxx".
    if (amp != std::string::npos && text.find(';', amp) >= cut) cut = amp;
    text.resize(cut);
    // Padding makes up the bytes lost by backing off, so callers always get exactly size bytes.
    text.append(size - cut, 'x');
    return text;
}

// An empty encoding leaves the encoding attribute out; the declaration always ends with CR LF.
std::string Declaration(std::string_view encoding) {
    std::string text = "<?xml version=\"1.0\"";
    if (!encoding.empty()) text += " encoding=\"" + std::string(encoding) + "\"";
    return text + "?>\r\n";
}

std::string SizeName(size_t size) { return std::to_string(size); }

// ---- Documents (UTF-8, without declaration) ----

struct TDocument {
    std::string Name;
    std::string Body;
};

// The prose is the content of one element, followed by a short sibling, so the document is size
// bytes plus a fixed frame.
std::string LongText(size_t size, const TScript& script, std::mt19937& random) {
    return "<doc>\n  <p class=\"body\">" + Prose(size, script, random) + "</p>\n  <p>short</p>\n</doc>\n";
}

// One value goes into a double-quoted attribute, its first 100 bytes into a single-quoted one and
// its first eighth into a child's attribute; newlines from the prose end up inside the values.
std::string LongAttribute(size_t size, std::mt19937& random) {
    std::string value = Prose(size, Latin, random);
    return "<doc title=\"" + value + "\" note='" + value.substr(0, 100) + "'><p d=\"" + value.substr(0, size / 8) +
           "\"/></doc>\n";
}

// The name is size characters, 'n' and then letters cycling from 'b'; it serves as element name,
// attribute name and end-tag name, so the document exceeds three times size, which the size * 4
// test in PlainDocuments allows for.
std::string LongName(size_t size) {
    std::string name = "n";
    for (size_t i = 1; i < size; ++i) name += static_cast<char>('a' + i % 26);
    return "<doc><" + name + " " + name + "=\"v\">x</" + name + "><p/></doc>\n";
}

// Mixed prose goes only inside the CDATA section; Latin prose fills a comment and a processing
// instruction before the root and two more inside it, so the text is about five times size.
std::string LongMarkup(size_t size, std::mt19937& random) {
    const std::string text = Prose(size, Mixed, random);
    std::string plain = Prose(size, Latin, random);
    return "<!--" + plain + "-->\n<?app " + plain + "?>\n<doc><![CDATA[" + text + "]]><!--" + plain + "--><?pi " + plain +
           "?></doc>\n";
}

// The internal subset declares a size-byte entity, one of half that size, 200 short ones and
// element, attribute-list and notation declarations; the body refers to two of the entities.
std::string LongEntity(size_t size, std::mt19937& random) {
    const std::string literal = Prose(size, Latin, random);
    std::string body = "<!DOCTYPE doc SYSTEM \"doc.dtd\" [\n  <!ENTITY big \"" + literal + "\">\n  <!ENTITY alt '" +
                       literal.substr(0, size / 2) + "'>\n";
    for (int i = 0; i < 200; ++i)
        body += "  <!ENTITY e" + std::to_string(i) + " \"value " + std::to_string(i) + "\">\n";
    body += "  <!ELEMENT doc (#PCDATA|p)*>\n  <!ATTLIST doc id ID #IMPLIED kind CDATA \"x\">\n"
            "  <!NOTATION gif SYSTEM \"image/gif\">\n]>\n<doc id=\"d1\">&big;&e1;<p/></doc>\n";
    return body;
}

std::string ManyAttributes(int count) {
    std::string body = "<doc";
    for (int i = 0; i < count; ++i)
        body += " a" + std::to_string(i) + "=\"" + std::to_string(i % 37) + (i % 5 ? "\"" : " &amp; more\"");
    return body + ">text<p x=\"1\" y='2'/></doc>\n";
}

std::string DeepNesting(int depth) {
    std::string body;
    // Each level opens an element and adds one text character before the next level opens, so
    // depth 20000 keeps 20000 elements open at once until the closing run.
    for (int i = 0; i < depth; ++i) body += "<n i=\"" + std::to_string(i % 10) + "\">t";
    for (int i = 0; i < depth; ++i) body += "</n>";
    return body + "\n";
}

// A feed-like list: many siblings whose names and values repeat.
std::string WideSiblings(int count, std::mt19937& random) {
    std::string body = "<rss version=\"2.0\">\n<channel>\n";
    for (int i = 0; i < count; ++i) {
        // Titles are 20 to 79 bytes of Latin prose and guid values repeat with period 97, so names
        // and short values recur all along the list.
        body += "  <item id=\"" + std::to_string(i) + "\"><title>" + Prose(20 + random() % 60, Latin, random) +
                "</title><guid isPermaLink=\"false\">" + std::to_string(i % 97) + "</guid></item>\n";
    }
    return body + "</channel>\n</rss>\n";
}

// An icon-like drawing: namespaces and long path data.
std::string Drawing(size_t pathSize, std::mt19937& random) {
    std::string path = "M0 0";
    // Segments are added until the path reaches pathSize, so it overshoots by at most one segment.
    while (path.size() < pathSize) path += " L" + std::to_string(random() % 1000) + "." + std::to_string(random() % 10) + "," +
                                           std::to_string(random() % 1000);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"16\" "
           "height=\"16\">\n  <g id=\"layer1\" style=\"fill:#000;stroke:none\">\n    <path d=\"" +
           path + "\"/>\n    <use xlink:href=\"#a\"/>\n  </g>\n</svg>\n";
}

// Several pieces, each around an early chunk boundary of the reader.
std::string ChunkEdges() {
    std::string body = "<doc>";
    // Each size yields a text of that many characters followed by CR LF and an attribute value of
    // the same length, at sizes just either side of 256 and 512.
    for (size_t size : {253, 254, 255, 256, 257, 511, 512, 513})
        body += "<t>" + std::string(size, 'c') + "\r\n</t><a v=\"" + std::string(size, 'v') + "\"/>";
    return body + "</doc>\n";
}

std::vector<TDocument> PlainDocuments(size_t maxBytes) {
    // The fixed seed and fixed call order make every run produce the same documents; all
    // generators draw from this one engine, so adding or reordering a call changes every later
    // random piece.
    std::mt19937 random(20261215);
    std::vector<TDocument> docs;
    // Size groups are skipped ahead of time by a rough estimate of the document's size; Write
    // still drops any that end up over the limit. Odd sizes use Mixed prose and even ones Latin,
    // so 4097 is Mixed and 4096 Latin.
    for (size_t size : TextSizes)
        if (size < maxBytes) docs.push_back({"text-" + SizeName(size), LongText(size, size % 2 ? Mixed : Latin, random)});
    for (size_t size : {4097, 65536, 1048577})
        if (size < maxBytes) docs.push_back({"attribute-" + SizeName(size), LongAttribute(size, random)});
    for (size_t size : {4096, 65537})
        if (size * 4 < maxBytes) docs.push_back({"name-" + SizeName(size), LongName(size)});
    for (size_t size : {8191, 131073})
        if (size * 5 < maxBytes) docs.push_back({"markup-" + SizeName(size), LongMarkup(size, random)});
    for (size_t size : {4097, 262145})
        if (size * 2 < maxBytes) docs.push_back({"entity-" + SizeName(size), LongEntity(size, random)});
    // The documents built from fixed counts are always generated; any over the limit is dropped
    // later by Write.
    docs.push_back({"attributes-1000", ManyAttributes(1000)});
    docs.push_back({"attributes-20000", ManyAttributes(20000)});
    docs.push_back({"nesting-2000", DeepNesting(2000)});
    docs.push_back({"nesting-20000", DeepNesting(20000)});
    docs.push_back({"siblings-300", WideSiblings(300, random)});
    docs.push_back({"siblings-6000", WideSiblings(6000, random)});
    docs.push_back({"drawing-5000", Drawing(5000, random)});
    docs.push_back({"drawing-300000", Drawing(300000, random)});
    docs.push_back({"chunk-edges", ChunkEdges()});
    return docs;
}

// ---- Encodings ----

std::string Utf16Bytes(const std::string& utf8, bool bigEndian) {
    std::string bytes;
    // The whole text is converted to 16-bit units, each split into its low and high byte, high
    // first for big endian; no byte-order mark is added here, so callers prepend one where they
    // want it.
    for (char16_t unit : Utf8TextToWide(utf8)) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// Pairs the encoding name written into the declaration with the code page used to convert the body
// and the script whose words fill that body.
struct TCodePageSample {
    const char* Declared;  // the name the declaration gives
    int32_t CodePage;
    const TScript& Script;
};

const TCodePageSample CodePageSamples[] = {
    {"windows-1252", 1252, Latin},     {"iso-8859-1", 28591, Latin},    {"iso-8859-2", 28592, Latin},
    {"iso-8859-15", 28605, Latin},     {"ibm850", 850, Latin},          {"macintosh", 10000, Latin},
    {"us-ascii", 20127, Latin},        {"windows-1251", 1251, Cyrillic}, {"koi8-r", 20866, Cyrillic},
    {"iso-8859-5", 28595, Cyrillic},   {"iso-8859-7", 28597, Greek},    {"shift_jis", 932, Japanese},
    {"EUC-JP", 20932, Japanese},       {"iso-2022-jp", 50220, Japanese}, {"gb2312", 936, Chinese},
    {"GB18030", 54936, Chinese},       {"big5", 950, Chinese},          {"ks_c_5601-1987", 949, Korean},
    {"utf-7", 65000, Latin},           {"IBM037", 37, Latin},
};

// The same kind of document in every encoding the reader takes, at a size
// that crosses many chunks and one that crosses the string table's blocks.
void WriteEncodedDocuments(TSeedWriter& out, std::vector<TDocument>& utf8Docs) {
    // The leading byte is text_load's option byte: 0 loads plainly, 0x80 reads in short pieces,
    // 0x04 loads in indented mode and 0x02 in plain mode; the stream_dump copy reads 0x04 as a
    // 64-byte spool and 0x02 as a 4 KiB one.
    std::mt19937 random(1252);
    for (size_t size : {5000, 300000}) {
        const std::string body = LongText(size, Mixed, random);
        const std::string name = SizeName(size);
        out.Write("text_load", "utf8-declared-" + name, std::string(1, '\0') + Declaration("utf-8") + body);
        out.Write("text_load", "utf8-bom-" + name, std::string(1, '\x80') + "\xEF\xBB\xBF" + Declaration("UTF-8") + body);
        out.Write("text_load", "utf8-bom-undeclared-" + name, std::string(1, '\0') + "\xEF\xBB\xBF" + body);
        out.Write("text_load", "utf8-undeclared-" + name, std::string(1, '\x04') + body);
        // The declaration is part of the converted text, so the UTF-16 seeds carry it in UTF-16
        // too.
        const std::string utf16 = Declaration("UTF-16") + body;
        out.Write("text_load", "utf16le-bom-" + name, std::string(1, '\0') + "\xFF\xFE" + Utf16Bytes(utf16, false));
        out.Write("text_load", "utf16be-bom-" + name, std::string(1, '\x80') + "\xFE\xFF" + Utf16Bytes(utf16, true));
        out.Write("text_load", "utf16le-unmarked-" + name, std::string(1, '\0') + Utf16Bytes(utf16, false));
        out.Write("text_load", "utf16be-unmarked-" + name, std::string(1, '\x02') + Utf16Bytes(utf16, true));
        // Only the declared UTF-8 form is kept for binary_load, under the same name as its text
        // seed.
        utf8Docs.push_back({"utf8-declared-" + name, Declaration("utf-8") + body});
    }
    for (const TCodePageSample& sample : CodePageSamples) {
        for (size_t size : {3000, 70000}) {
            const std::string body = LongText(size, sample.Script, random);
            // The declaration stays ASCII text; only the body goes through the sample's code page.
            const std::string bytes = Declaration(sample.Declared) + Utf8TextToCodepage(body, sample.CodePage);
            // Seeds of 70000 bytes get the short-read option, while those of 3000 bytes get none.
            out.Write("text_load", std::string("codepage-") + sample.Declared + "-" + SizeName(size),
                      std::string(1, size > 10000 ? '\x80' : '\0') + bytes);
        }
    }
    // A source without declaration and mark is read in the default code page.
    out.Write("text_load", "ansi-undeclared", std::string(1, '\0') + "<?xml version=\"1.0\"?>" +
                                                  Utf8TextToCodepage(LongText(9000, Latin, random), 1252));
}

// ---- Binary form ----

std::string BinaryForm(const std::string& text, bool copyCoder) {
    // Loads the text with default settings and returns the bytes of the binary save.
    TQuiddoc doc;
    doc.LoadFromText(text);
    TkxFastMemStream stream;
    if (copyCoder) {
        TkxBinaryXml codec(&doc);
        codec.SetDocument(&doc);
        // The encode hook copies the source bytes to the target unchanged and names the coder
        // "copy", so the coded save runs while the payload stays the same.
        codec.OnEncode = [](TStream& source, TStream& target, int64_t, std::string& coderName) {
            target.CopyFrom(source, 0);
            coderName = "copy";
        };
        codec.SaveToStream(stream);
    } else {
        doc.SaveToBinaryStream(stream);
    }
    return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

void WriteBinaryDocuments(TSeedWriter& out, const std::vector<TDocument>& docs) {
    // Every document gets a plain binary form; documents 0, 5, 10 and so on also get a coded one
    // whose name ends in "-coded".
    for (const TDocument& doc : docs) out.Write("binary_load", doc.Name, BinaryForm(doc.Body, false));
    for (size_t i = 0; i < docs.size(); i += 5) out.Write("binary_load", docs[i].Name + "-coded", BinaryForm(docs[i].Body, true));
}

// ---- Typed values ----

std::string RandomBytes(size_t count, std::mt19937& random) {
    std::string bytes(count, '\0');
    // Each byte takes the low 8 bits of one draw.
    for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
    return bytes;
}

std::string WithLineBreaks(const std::string& text, size_t width) {
    std::string broken;
    // Every piece of width characters, the last one included, is followed by CR LF; an empty text
    // stays empty.
    for (size_t i = 0; i < text.size(); i += width) broken += text.substr(i, width) + "\r\n";
    return broken;
}

std::string HexOf(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char b : bytes) {
        // Two uppercase digits per byte, high nibble first, so 0x3C becomes "3C".
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// The settings byte, then the text.
std::string Typed(char settings, const std::string& text) { return std::string(1, settings) + text; }

void WriteTypedValues(TSeedWriter& out) {
    std::mt19937 random(64);
    // Settings byte: bits 0-5 bytes asked of the binary readers, bit 6
    // exponent allowed, bits 4-7 digits.
    for (size_t chars : {4096, 4100, 65536, 65540, 1048576}) {
        // chars / 4 * 3 bytes encode to exactly chars base64 characters with no padding: 4100
        // gives 3075 bytes and 4100 characters.
        const std::string bytes = RandomBytes(chars / 4 * 3, random);
        const std::string base64 = Base64Encode(bytes.data(), bytes.size());
        // Settings 0x3F ask 63 bytes of the binary readers and, by the target's formula, 1 + 3 % 9
        // = 4 digits, with no exponent.
        out.Write("typed_values", "base64-" + SizeName(chars), Typed('\x3F', base64));
        // Settings 0x30 ask 48 bytes, with 4 digits.
        out.Write("typed_values", "base64-lines-" + SizeName(chars), Typed('\x30', WithLineBreaks(base64, 76)));
        // Half as many bytes as chars give chars hex digits; settings 0x21 ask 33 bytes.
        out.Write("typed_values", "hex-" + SizeName(chars), Typed('\x21', HexOf(bytes.substr(0, chars / 2))));
    }
    for (size_t size : {4095, 4097, 65537, 1048575}) {
        const std::string name = SizeName(size);
        // Settings 0 ask no binary bytes and give one digit.
        out.Write("typed_values", "digits-" + name, Typed('\0', std::string(size - 1, '0') + "7"));
        out.Write("typed_values", "negative-" + name, Typed('\x10', "-" + std::string(size, '9')));
        // Settings 0x7F ask 63 bytes and give 1 + 7 % 9 = 8 digits with the exponent allowed.
        out.Write("typed_values", "fraction-" + name, Typed('\x7F', "1." + std::string(size, '3') + "e-5"));
        // Settings 0x55 ask 21 bytes and give 6 digits with the exponent allowed; the number uses
        // a decimal comma.
        out.Write("typed_values", "comma-" + name, Typed('\x55', "-0," + std::string(size, '5') + "E+300"));
        out.Write("typed_values", "padded-" + name, Typed('\x01', std::string(size, ' ') + "42" + std::string(size, '\t')));
        // Settings 0x02 give the date-time check two fraction digits, while the text's fraction
        // runs size digits long.
        out.Write("typed_values", "date-" + name, Typed('\x02', "2024-02-29T23:59:59." + std::string(size, '9') + "+05:30"));
        out.Write("typed_values", "bool-" + name, Typed('\x03', "true" + std::string(size, ' ')));
        out.Write("typed_values", "prose-" + name, Typed('\x08', Prose(size, Mixed, random)));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: seed_generator OUTDIR MAXBYTES\n");
        return 2;
    }
    // A MAXBYTES that is not a number reads as 0, and every seed is longer than that, so nothing
    // is written.
    TSeedWriter out(argv[1], std::strtoull(argv[2], nullptr, 10));
    std::vector<TDocument> docs = PlainDocuments(out.MaxBytes());
    for (size_t i = 0; i < docs.size(); ++i) {
        // The option byte: plain loads, short reads, mending, indented mode,
        // dropped comments.
        static const char options[] = {'\0', '\x80', '\x01', '\x04', '\x08', '\x81'};
        // The options cycle over six values by document index, so document 7 gets the short-read
        // option.
        out.Write("text_load", docs[i].Name, std::string(1, options[i % std::size(options)]) + docs[i].Body);
    }
    // Must run before WriteBinaryDocuments, because it appends the declared UTF-8 documents to
    // docs and those get binary forms too.
    WriteEncodedDocuments(out, docs);
    WriteBinaryDocuments(out, docs);
    WriteTypedValues(out);
    // The counts include the stream_dump copies.
    std::printf("seed_generator: %zu seeds, %zu bytes in %s\n", out.Written(), out.Bytes(), argv[1]);
    return 0;
}

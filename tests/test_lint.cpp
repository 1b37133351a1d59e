// The lint: the reader's findings of quiddoc check, and the well-formedness
// rules of check --strict, through the library entry points and the tool.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "quiddoc/Quiddoc.h"
#include "quiddoc/lint/Lint.h"
#include "support/CommandRuns.h"
#include "support/TempFiles.h"

using namespace quiddoc;
using quiddoc::testing::ReadWholeFile;
using quiddoc::testing::RunShellCommand;
using quiddoc::testing::ShellQuoted;
using quiddoc::testing::TRun;
using quiddoc::testing::WriteTempFile;

namespace {

// The first field selects the strict well-formedness rules. The second sets the lowest level
// reported, so with mlWarning the reader's info and hint findings are left out, as the tests using
// mlInfo and mlHint show.
const TkxLintOptions kStrict{true, mlWarning};
const TkxLintOptions kReader{false, mlWarning};
// Adjacent literals join the macro's folder with "/lint"; the corpus lies in its valid and not-wf
// subfolders.
const std::filesystem::path kCorpus = QUIDDOC_TEST_DATA_DIR "/lint";

// Writes one line per finding as "line:column [rule] text". No findings give "", so a test can
// compare against "" and still print everything found when it fails.
std::string Describe(const std::vector<TkxLintFinding>& findings) {
    std::string text;
    for (const TkxLintFinding& f : findings)
        text += std::to_string(f.Line) + ":" + std::to_string(f.Column) + " [" + f.Rule + "] " + f.Text + "\n";
    return text;
}

// Sorted because directory_iterator gives no fixed order.
std::vector<std::filesystem::path> CorpusFiles(const char* folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(kCorpus / folder)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Prepends the FF FE mark and writes each unit low byte first; e.g. '<' (0x3C) becomes 3C 00.
std::string Utf16Le(const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// Runs the tool's check with the given options on the quoted file; an empty options string only
// leaves an extra space.
TRun Check(const std::string& options, const std::string& file) {
    return RunShellCommand(ShellQuoted(QUIDDOC_TOOL_PATH) + " check " + options + " " + ShellQuoted(file));
}

struct TViolationCase {
    const char* Document;
    const char* Rule;
    int64_t Line;
    int64_t Column;
};

}  // namespace

// One document per rule: the violation is found once, with its rule and place.
TEST(Lint, StrictFindsEachViolationOnceWithRuleAndPlace) {
    // Each document breaks one rule; Line and Column are 1-based. Example: "<a/><b/>" is flagged
    // at the second root, column 5. An entity used in an ATTLIST default before its ENTITY
    // declaration counts as undeclared.
    const TViolationCase cases[] = {
        {"<a/><b/>", "document", 1, 5},
        {"<?xml version=\"1.0\"?>\n<!-- only -->\n", "document", 3, 1},
        {"<r/>\ntext", "document", 2, 1},
        {"<r/><!DOCTYPE r>", "document", 1, 5},
        {"<r a=\"1\" a=\"2\"/>", "WFC: Unique Attribute Names", 1, 10},
        {"<r>&nope;</r>", "WFC: Entity Declared", 1, 4},
        {"<!DOCTYPE r [<!ATTLIST r a CDATA \"&e;\"><!ENTITY e \"v\">]><r/>", "WFC: Entity Declared", 1, 35},
        {"<r>&#0;</r>", "WFC: Legal Character", 1, 4},
        {"<r>&#xD800;</r>", "WFC: Legal Character", 1, 4},
        {"<r>&#x110000;</r>", "WFC: Legal Character", 1, 4},
        {"<r>&#99999999999;</r>", "WFC: Legal Character", 1, 4},
        {"<r>&#x41</r>", "CharRef", 1, 4},
        {"<r>\x01</r>", "WFC: Legal Character", 1, 4},
        {"<r>\xC3\x28</r>", "Char", 1, 4},
        {"<r a=\"<\"/>", "WFC: No < in Attribute Values", 1, 7},
        {"<!DOCTYPE r [<!ENTITY e \"&#60;\">]><r a=\"&e;\"/>", "WFC: No < in Attribute Values", 1, 41},
        {"<!DOCTYPE r [<!ENTITY a \"&#60;\"><!ENTITY b \"&a;\">]><r x=\"&b;\"/>", "WFC: No < in Attribute Values", 1, 58},
        {"<1r/>", "Name", 1, 2},
        {"<r 1a=\"\"/>", "Name", 1, 4},
        {"<?1pi?><r/>", "Name", 1, 3},
        {"<r><?XML x?></r>", "PITarget", 1, 4},
        {"<r><!-- a -- b --></r>", "Comment", 1, 11},
        {"<r><!-- a ---></r>", "Comment", 1, 11},
        {"<a><b></a>", "WFC: Element Type Match", 1, 7},
        {"<a><b></b>", "WFC: Element Type Match", 1, 1},
        {"<r>]]></r>", "CharData", 1, 4},
        {"<r a=1/>", "AttValue", 1, 6},
        {"<r a=\"1\"b=\"2\"/>", "STag", 1, 9},
        {" <?xml version=\"1.0\"?><r/>", "XMLDecl", 1, 2},
        {"<?xml version=\"2.0\"?><r/>", "VersionNum", 1, 7},
        {"<?xml version=\"1.0\" encoding=\"-x\"?><r/>", "EncName", 1, 21},
        {"<?xml version=\"1.0\" standalone=\"true\"?><r/>", "SDDecl", 1, 21},
        {"<?xml encoding=\"UTF-8\"?><r/>", "XMLDecl", 1, 7},
        {"<r>fish & chips</r>", "Reference", 1, 9},
        {"<!DOCTYPE r [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]><r>&a;</r>", "WFC: No Recursion", 1, 53},
        {"<!DOCTYPE r [<!ENTITY % p \"x\"><!ENTITY e \"%p;\">]><r/>", "WFC: PEs in Internal Subset", 1, 43},
        {"<!DOCTYPE r [<![IGNORE[x]]>]><r/>", "intSubset", 1, 14},
        {"<!DOCTYPE r [<!ELEMENT r (a|b,c)>]><r/>", "children", 1, 30},
        {"<r><![CDATA[x</r>", "CDSect", 1, 4},
        {"<!DOCTYPE r [<!ENTITY e \"<b>\">]><r>&e;</r>", "WFC: Element Type Match", 1, 36},
        {"<!DOCTYPE r [%p;]><r/>", "WFC: Entity Declared", 1, 14},
        {"<!DOCTYPE r [<!ENTITY % p \"<!ELEMENT r ANY\"> %p;]><r/>", "elementdecl", 1, 46},
    };
    for (const TViolationCase& c : cases) {
        SCOPED_TRACE(c.Document);
        // Exactly one finding is required, so a fault reported twice, or a follow-on finding,
        // fails the case.
        const std::vector<TkxLintFinding> findings = LintBytes(c.Document, kStrict);
        ASSERT_EQ(findings.size(), 1u) << Describe(findings);
        EXPECT_EQ(findings[0].Rule, c.Rule);
        EXPECT_EQ(findings[0].Line, c.Line);
        EXPECT_EQ(findings[0].Column, c.Column);
        EXPECT_EQ(findings[0].Level, mlFailure);
    }
}

// The character rules follow the declared version: XML 1.1 takes every
// control but NUL through a reference, and C1 controls only so.
TEST(Lint, DeclaredVersionDecidesTheCharacterRules) {
    const struct {
        const char* Document;
        bool Clean;
    } cases[] = {
        {"<?xml version=\"1.0\"?><r>\xC2\x80</r>", true},
        {"<?xml version=\"1.0\"?><r>&#1;</r>", false},
        {"<?xml version=\"1.1\"?><r a=\"&#1;\">&#x1F;&#x80;</r>", true},
        {"<?xml version=\"1.1\"?><r>&#0;</r>", false},
        {"<?xml version=\"1.1\"?><r>\x01</r>", false},
        {"<?xml version=\"1.1\"?><r>\xC2\x80</r>", false},
        {"<?xml version=\"1.1\"?><r>\xC2\x85</r>", true},
    };
    // Clean means no finding at all; any finding must carry the Legal Character rule.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Document);
        const std::vector<TkxLintFinding> findings = LintBytes(c.Document, kStrict);
        EXPECT_EQ(findings.empty(), c.Clean) << Describe(findings);
        for (const TkxLintFinding& f : findings) EXPECT_EQ(f.Rule, "WFC: Legal Character");
    }
}

// Where the tolerant reader mends silently (a mismatched end tag that it
// recovers from, an unpaired surrogate it turns into U+FFFD), the rules
// still see the fault.
TEST(Lint, StrictSeesWhatTheReaderMendsSilently) {
    const std::string mended = "<doc><p>one<br>two</p></doc>";
    // "<br>" is never closed, so the "</p>" starting at column 19 meets br's level; strict reports
    // this although the reader recovers.
    EXPECT_EQ(Describe(LintBytes(mended, kStrict)), "1:19 [WFC: Element Type Match] end tag \"p\" does not match start tag \"br\"\n");

    // The byte-order mark settles the encoding; a declaration may not say
    // otherwise (the reader keeps the mark's and says nothing).
    const std::string utf16 = Utf16Le(u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r/>");
    // Column 21 is where the encoding pseudo-attribute begins, counted in characters after the
    // mark.
    EXPECT_EQ(Describe(LintBytes(utf16, kStrict)),
              "1:21 [EncodingDecl] encoding \"ISO-8859-1\" contradicts the first bytes (utf-16)\n");
    EXPECT_EQ(Describe(LintBytes("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-16\"?><r/>", kStrict)),
              "1:21 [EncodingDecl] encoding \"UTF-16\" contradicts the first bytes (utf-8)\n");
    // A declaration that agrees with the mark gives no finding.
    EXPECT_EQ(Describe(LintBytes(Utf16Le(u"<?xml version=\"1.0\" encoding=\"utf-16\"?><r/>"), kStrict)), "");

    const std::string lone = Utf16Le(u"<r>a\n") + std::string("\x00\xD8", 2) + Utf16Le(u"</r>").substr(2);
    EXPECT_EQ(Describe(LintBytes(lone, kStrict)), "2:1 [Char] UTF-16 surrogate without its pair (read as U+FFFD)\n");
}

TEST(Lint, CorpusOfValidDocumentsIsCleanInBothModes) {
    const std::vector<std::filesystem::path> files = CorpusFiles("valid");
    // The size floor keeps an empty or misplaced corpus folder from passing without checking
    // anything.
    ASSERT_GT(files.size(), 40u);
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        EXPECT_EQ(Describe(LintFile(file.string(), kReader)), "");
        EXPECT_EQ(Describe(LintFile(file.string(), kStrict)), "");
    }
}

TEST(Lint, CorpusOfNotWellFormedDocumentsIsFlaggedByStrict) {
    const std::vector<std::filesystem::path> files = CorpusFiles("not-wf");
    ASSERT_GT(files.size(), 90u);
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const std::vector<TkxLintFinding> findings = LintFile(file.string(), kStrict);
        // Every file needs at least one finding, and the first must be at failure level.
        ASSERT_FALSE(findings.empty());
        EXPECT_EQ(findings[0].Level, mlFailure);
    }
}

// Long texts and values cross the reader's chunks and the rereading's
// buffer: they stay clean, and a violation right after one is placed exactly.
TEST(Lint, SizesAroundBufferBoundaries) {
    // Each base is tried one below, at and one above, e.g. 4095, 4096 and 4097, up to 1048577.
    for (const size_t base : {size_t{256}, size_t{4096}, size_t{65536}, size_t{1} << 20}) {
        for (const size_t size : {base - 1, base, base + 1}) {
            SCOPED_TRACE(size);
            const std::string text(size, 'y');
            const std::string valid = "<r a=\"" + std::string(size, 'x') + "\">\n" + text + "</r>";
            EXPECT_EQ(Describe(LintBytes(valid, kStrict)), "");
            EXPECT_EQ(Describe(LintBytes(valid, kReader)), "");

            const std::vector<TkxLintFinding> late = LintBytes("<r>\n" + text + "\x01</r>", kStrict);
            ASSERT_EQ(late.size(), 1u) << Describe(late);
            EXPECT_EQ(late[0].Line, 2);
            EXPECT_EQ(late[0].Column, static_cast<int64_t>(size) + 1);
            EXPECT_EQ(late[0].Offset, static_cast<int64_t>(size) + 4);

            // Columns count characters: two-byte ones here, in UTF-16.
            const std::u16string wide = u"<r>\n" + std::u16string(size, u'\u00E9') + u"<a b=\"1\" b=\"2\"/></r>";
            const std::vector<TkxLintFinding> utf16 = LintBytes(Utf16Le(wide), kStrict);
            ASSERT_EQ(utf16.size(), 1u) << Describe(utf16);
            EXPECT_EQ(utf16[0].Rule, "WFC: Unique Attribute Names");
            EXPECT_EQ(utf16[0].Line, 2);
            EXPECT_EQ(utf16[0].Column, static_cast<int64_t>(size) + 10);
        }
    }
}

// The default mode reports what the reader found at fault, by the class of
// each message; the reader's complaints about a document that keeps every
// rule are its own limits and stay information.
TEST(Lint, ReaderFindingsFollowTheClassOfEachMessage) {
    // A parameter entity declares the general entity that the content then uses. At warning level
    // the reader reports nothing; at info level an "illegal tag" message appears.
    const std::string parameterEntity = "<!DOCTYPE r [<!ENTITY % p \"<!ENTITY e 'v'>\"> %p; ]><r>&e;</r>";
    EXPECT_EQ(Describe(LintBytes(parameterEntity, kReader)), "");
    const std::vector<TkxLintFinding> asInfo = LintBytes(parameterEntity, {false, mlInfo});
    EXPECT_TRUE(std::any_of(asInfo.begin(), asInfo.end(), [](const TkxLintFinding& f) {
        return f.Level == mlInfo && f.Text.starts_with("illegal tag");
    })) << Describe(asInfo);

    const std::vector<TkxLintFinding> mismatch = LintBytes("<a>\n<b></a>", kReader);
    ASSERT_FALSE(mismatch.empty());
    EXPECT_EQ(mismatch[0].Level, mlWarning);
    EXPECT_EQ(mismatch[0].Rule, "reader");
    EXPECT_EQ(mismatch[0].Line, 2);

    // No declaration nor byte-order mark: read as UTF-8, right when it is.
    EXPECT_EQ(Describe(LintBytes("<r>caf\xC3\xA9</r>", kReader)), "");
    // The lone byte E9 is not valid UTF-8, so the single finding is "unknown encoding", with
    // offset -1 because it points at no byte.
    const std::vector<TkxLintFinding> latin1 = LintBytes("<r>caf\xE9</r>", kReader);
    ASSERT_EQ(latin1.size(), 1u) << Describe(latin1);
    EXPECT_EQ(latin1[0].Text, "unknown encoding");
    EXPECT_EQ(latin1[0].Offset, -1);

    // White space other than one space between attributes is valid: a hint.
    const std::string spaced = "<r a=\"1\"\n  b=\"2\"/>";
    EXPECT_EQ(Describe(LintBytes(spaced, kReader)), "");
    const std::vector<TkxLintFinding> hints = LintBytes(spaced, {false, mlHint});
    EXPECT_TRUE(std::any_of(hints.begin(), hints.end(), [](const TkxLintFinding& f) { return f.Level == mlHint; }))
        << Describe(hints);
}

TEST(Lint, DocumentsAndBinaryFormAreCheckedAsSaved) {
    TQuiddoc doc;
    doc.LoadFromText("<r a=\"1\"><b>text</b></r>");
    EXPECT_EQ(Describe(LintDocument(doc, kStrict)), "");
    // LintDocument checks the document as it would be saved, so renaming the root to "1bad" after
    // loading produces a Name finding.
    doc.RootElement()->SetName("1bad");
    const std::vector<TkxLintFinding> renamed = LintDocument(doc, kStrict);
    ASSERT_FALSE(renamed.empty());
    EXPECT_EQ(renamed[0].Rule, "Name");

    TkxFastMemStream binary;
    TQuiddoc source;
    source.LoadFromText("<r><b x=\"1\"/></r>");
    source.SaveToBinaryStream(binary);
    // Rewound to 0 so the lint reads the saved binary from its start.
    binary.SetPosition(0);
    EXPECT_EQ(Describe(LintStream(binary, kStrict)), "");
}

// Whatever the bytes, the check ends and answers: mutations of the corpus,
// very deep nesting and content models.
TEST(Lint, HostileInputNeverCrashes) {
    // A fixed seed makes the mutations the same on every run.
    std::mt19937 random(20261215);
    for (const char* folder : {"valid", "not-wf"}) {
        for (const std::filesystem::path& file : CorpusFiles(folder)) {
            const std::string original = ReadWholeFile(file);
            for (int round = 0; round < 20 && !original.empty(); ++round) {
                std::string bytes = original;
                // One to four edits per round; each replaces a byte, erases 1 to 8 bytes (erase
                // stops at the end), or inserts one of 12 markup characters.
                for (int edits = 1 + static_cast<int>(random() % 4); edits > 0; --edits) {
                    const size_t at = random() % bytes.size();
                    switch (random() % 3) {
                        case 0: bytes[at] = static_cast<char>(random()); break;
                        case 1: bytes.erase(at, 1 + random() % 8); break;
                        default: bytes.insert(at, 1, "<>&;\"'[]%-?!"[random() % 12]);
                    }
                    // An empty result is replaced by "<", so random() % bytes.size() never divides
                    // by zero on the next edit.
                    if (bytes.empty()) bytes = "<";
                }
                // The findings are ignored; both modes only have to return.
                LintBytes(bytes, kStrict);
                LintBytes(bytes, kReader);
            }
        }
    }
    // "<r>" followed by 200000 '<'; strict must report something.
    const std::string deep = std::string(200000, '<').insert(0, "<r>");
    EXPECT_FALSE(LintBytes(deep, kStrict).empty());
    std::string nested;
    for (int i = 0; i < 100000; ++i) nested += "<a>";
    EXPECT_FALSE(LintBytes(nested, kStrict).empty());
    // A content model nested 100000 parentheses deep; the lint only has to return.
    const std::string model = "<!DOCTYPE r [<!ELEMENT r " + std::string(100000, '(') + "a" + std::string(100000, ')') + ">]><r/>";
    LintBytes(model, kStrict);
}

TEST(Lint, ToolPrintsFindingsWithRulesAndExitStatus) {
    const std::string clean = WriteTempFile("lint_clean.xml", "<?xml version=\"1.0\"?>\n<r a=\"1\"/>\n");
    for (const char* options : {"", "--strict"}) {
        // In both the default and strict modes, a clean file gives status 0 and no output at all.
        const TRun run = Check(options, clean);
        EXPECT_EQ(run.status, 0) << options;
        EXPECT_EQ(run.out + run.err, "") << options;
    }

    const std::string faulty = WriteTempFile("lint_faulty.xml", "<r>\n<a x='1' x='2'/><b x='1' x='2'/>\n&#0;</r>\n<r/>");
    const TRun strict = Check("--strict", faulty);
    EXPECT_EQ(strict.status, 1);
    EXPECT_EQ(strict.out, faulty + ":2:10: fail: attribute \"x\" repeated [WFC: Unique Attribute Names] (2 times)\n" +
                              faulty + ":3:1: fail: character reference &#0; is not a character XML allows "
                                       "[WFC: Legal Character]\n" +
                              faulty + ":4:1: fail: a second root element [document]\n");

    // "-" makes the tool read standard input, which the output names "(standard input)"; column 4
    // is the '&' of the undeclared reference.
    const TRun piped = RunShellCommand("printf '<r>&x;</r>' | " + ShellQuoted(QUIDDOC_TOOL_PATH) + " check --strict -");
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(piped.out, "(standard input):1:4: fail: entity \"x\" is not declared (before this use) [WFC: Entity Declared]\n");
}

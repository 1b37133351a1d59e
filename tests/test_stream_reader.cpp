// The streaming reader: the events it hands over against a walk over the
// same document loaded whole, the messages of reading, bounded memory (nodes
// and string table), stopping, failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "quiddoc/Quiddoc.h"
#include "quiddoc/streaming/StreamReader.h"
#include "support/DocumentGenerator.h"
#include "support/MessageLog.h"

namespace {

using namespace quiddoc;
using quiddoc::testing::GenerateXmlDocument;
using quiddoc::testing::TMessageLog;

// The kind's name as KindName gives it, the same word the expected lines show, such as "CharData",
// "WhiteSpace" or "Declaration".
std::string KindWord(TXmlNode& node) { return KindName(node.GetKind()); }

// Each attribute as " name=value" in index order, without quotes, so <r a="1"> is logged as "0 <r
// a=1".
std::string AttributesOf(const TXmlNode& element) {
    std::string text;
    for (int i = 0; i < element.AttrCount(); ++i) text += " " + element.AttrNameAt(i) + "=" + element.AttrValueAt(i);
    return text;
}

// One line as "depth kind name=value|count", where count is the node's sub-nodes; the declaration
// in EventsInDocumentOrder reads "0 Declaration xml=|1" because the line break after it is held as
// its sub-node.
std::string NodeEvent(TXmlNode& node, int depth) {
    return std::to_string(depth) + " " + KindWord(node) + " " + node.GetName() + "=" + node.GetValue() + "|" +
           std::to_string(node.SubNodeCount());
}

// Every event as a line; EndElement's complete flag is kept apart, as a
// loaded tree cannot tell it.
class TEventLog : public TkxStreamHandler {
public:
    // One line per event in the order handed over; the tree walk and the stream are compared
    // through this vector alone.
    std::vector<std::string> Lines;
    // One flag per EndElement in the order the ends arrive, so the innermost element comes first.
    std::vector<bool> Completions;
    // Runs after every added line, while the reader still holds the current nodes; the memory
    // tests sample the document from here.
    std::function<void()> AfterEvent;

    void StartElement(TkxElement& element, int depth) override {
        Add(std::to_string(depth) + " <" + element.GetName() + AttributesOf(element));
    }
    // The value is read at the end, after the children, so text that comes after a child still
    // appears, as with "0 </r value=x & y".
    void EndElement(TkxElement& element, int depth, bool complete) override {
        Completions.push_back(complete);
        Add(std::to_string(depth) + " </" + element.GetName() + " value=" + element.GetValue());
    }
    void Text(TkxCharData& text, int depth) override { Add(NodeEvent(text, depth)); }
    void CData(TkxCData& section, int depth) override { Add(NodeEvent(section, depth)); }
    void Comment(TkxComment& comment, int depth) override { Add(NodeEvent(comment, depth)); }
    void Instruction(TkxInstruction& instruction, int depth) override { Add(NodeEvent(instruction, depth)); }
    // Any kind without its own handler, such as DocType, is logged here.
    void Markup(TXmlNode& node, int depth) override { Add(NodeEvent(node, depth)); }

private:
    void Add(std::string line) {
        Lines.push_back(std::move(line));
        if (AfterEvent) AfterEvent();
    }
};

// Nodes the document holds (attributes and sub-nodes counted).
int64_t NodesHeld(const TQuiddoc& doc) {
    // A vector serves as the stack instead of recursion, so a document 5000 levels deep does not
    // deepen the call stack.
    int64_t count = 0;
    std::vector<const TXmlNode*> pending(doc.TopLevelNodes().begin(), doc.TopLevelNodes().end());
    while (!pending.empty()) {
        const TXmlNode* node = pending.back();
        pending.pop_back();
        ++count;
        for (int i = 0; i < node->SubNodeCount(); ++i) pending.push_back(node->SubNodeAt(i));
    }
    return count;
}

// The events a stream gives, made by walking a loaded document.
void WalkNode(TXmlNode& node, int depth, TEventLog& log) {
    // At depth 0, only kind Element is walked as a start, children and end; other element-like
    // top-level nodes fall to the switch and give one line each, the way the stream hands them
    // over.
    if (IsElementNode(&node) && (depth > 0 || node.GetKind() == TkxNodeKind::Element)) {
        auto& element = static_cast<TkxElement&>(node);
        log.StartElement(element, depth);
        // Sub-nodes below HeadNodeCount are skipped and are not walked as events of their own.
        for (int i = element.HeadNodeCount(); i < element.SubNodeCount(); ++i)
            WalkNode(*element.SubNodeAt(i), depth + 1, log);
        // Always true, because a loaded tree cannot tell an element that was cut short; the flags
        // are kept apart from Lines so this does not spoil the comparison.
        log.EndElement(element, depth, true);
        return;
    }
    switch (node.GetKind()) {
        case TkxNodeKind::CData: return log.CData(static_cast<TkxCData&>(node), depth);
        case TkxNodeKind::Comment: return log.Comment(static_cast<TkxComment&>(node), depth);
        case TkxNodeKind::Instruction: return log.Instruction(static_cast<TkxInstruction&>(node), depth);
        case TkxNodeKind::CharData:
        case TkxNodeKind::WhiteSpace:
        // All three character kinds come through Text, and NodeEvent keeps them apart by their
        // kind word.
        case TkxNodeKind::QuotedText: return log.Text(static_cast<TkxCharData&>(node), depth);
        default: return log.Markup(node, depth);
    }
}

struct TReading {
    std::vector<std::string> Events;
    std::vector<std::string> Messages;
};

using TPrepare = std::function<void(TQuiddoc&)>;

// The message log is attached before loading so that the messages of reading are caught;
// ReadStreamed keeps the same order so that both documents start with the same settings.
TReading ReadWhole(const std::function<void(TQuiddoc&)>& load, TkxWhitespaceMode mode, const TPrepare& prepare = {}) {
    TQuiddoc doc;
    doc.SetWhitespaceMode(mode);
    if (prepare) prepare(doc);
    TMessageLog messages(doc);
    load(doc);
    // For a binary form in any mode other than wmAsRead, the mode is set to wmAsRead and back
    // again before the walk, so the events come from the tree after that round trip.
    if (doc.LoadedBinaryForm() && mode != wmAsRead) {
        doc.SetWhitespaceMode(wmAsRead);
        doc.SetWhitespaceMode(mode);
    }
    TEventLog log;
    // Each top-level node starts at depth 0, matching the depths the stream reports.
    for (TXmlNode* node : doc.TopLevelNodes()) WalkNode(*node, 0, log);
    return {log.Lines, messages.Lines()};
}

TReading ReadStreamed(const std::function<void(TkxStreamReader&)>& read, TkxWhitespaceMode mode,
                      const TPrepare& prepare = {}) {
    TQuiddoc doc;
    doc.SetWhitespaceMode(mode);
    if (prepare) prepare(doc);
    TMessageLog messages(doc);
    TEventLog log;
    TkxStreamReader reader(doc, log);
    read(reader);
    return {log.Lines, messages.Lines()};
}

// Both the events and the messages must match, so a tolerance rule that reads alike but warns
// differently still fails.
void ExpectSameAsTree(const std::string& text, TkxWhitespaceMode mode, const TPrepare& prepare = {}) {
    const TReading whole = ReadWhole([&](TQuiddoc& doc) { doc.LoadFromText(text); }, mode, prepare);
    const TReading streamed = ReadStreamed([&](TkxStreamReader& reader) { reader.ReadText(text); }, mode, prepare);
    EXPECT_EQ(streamed.Events, whole.Events) << text;
    EXPECT_EQ(streamed.Messages, whole.Messages) << text;
}

TEST(StreamReader, EventsInDocumentOrder) {
    TEventLog log;
    TQuiddoc doc;
    TkxStreamReader reader(doc, log);
    reader.ReadText("<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ELEMENT r ANY>]>\n<r a=\"1\">  x &amp; y <!--c-->"
                    "<b/><![CDATA[z]]> <?p q?></r>\n");
    // Top-level text keeps its line break as "\r\n", and the root's value is its first character
    // data, "x & y", not the whitespace before it.
    EXPECT_EQ(log.Lines, (std::vector<std::string>{
                             "0 Declaration xml=|1",  // the line break after it belongs to it
                             "0 DocType r=|1",
                             "0 CharData CharData=\r\n|0",
                             "0 <r a=1",
                             "1 WhiteSpace WhiteSpace=  |0",
                             "1 CharData CharData=x & y|0",
                             "1 WhiteSpace WhiteSpace= |0",
                             "1 Comment Comment=c|0",
                             "1 <b",
                             "1 </b value=",
                             "1 CData CData=z|0",
                             "1 WhiteSpace WhiteSpace= |0",
                             "1 Instruction PI=p q|0",
                             "0 </r value=x & y",
                             "0 CharData CharData=\r\n|0",
                         }));
}

// Documents that exercise each tolerance rule; every one is read in both
// whitespace modes and must give the tree's events and messages.
const char* const kTolerantCases[] = {
    "<r><a><b><c>t",                                  // source ends inside nested elements
    "<r><a><b></a></r><s>x</s>",                      // wrong end tags, later top-level elements
    "<r>x</r></r><q/>",                               // end tag at the top level
    "<a/ ><b>x</b>",                                  // illegal end of a start tag
    "<r><a \"q\" b='1'  c=\"2\"/></r>",               // stray quote, blanks in a start tag
    "<r><?xml version=\"1.0\"?><a/></r><z/>",         // illegal markup inside an element
    "<r>a<![CDATA[b]]><c/>d</r>",                     // text before CDATA
    "<r><c/><![CDATA[b]]>d</r>",                      // CDATA before text, after a child
    "  \n<r> <a> </a> </r>  tail  ",                  // whitespace runs, top-level text
    "<r><a>1<b>2<c>3</c>4</b>5</a>6</r>",             // values around children
    "<r><!-- only a comment --></r><!-- top -->",     // comments
    "<r",                                             // source ends in a start tag
    "<",                                              // lone "<"
    "",                                               // empty source
    "\xEF\xBB\xBF<r>bom</r>",                         // UTF-8 byte-order mark
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\xE9\">\xE9t\xE9</r>",  // code page
    "<!DOCTYPE r SYSTEM \"x.dtd\" [<!ENTITY e \"v\"><!ATTLIST r a CDATA #IMPLIED>]><r/>",
};

// Every case is read in both whitespace modes, because whitespace nodes and the values around them
// differ between wmAsRead and wmIndented.
TEST(StreamReader, TolerantReadingAsTheTree) {
    for (const char* text : kTolerantCases) {
        ExpectSameAsTree(text, wmAsRead);
        ExpectSameAsTree(text, wmIndented);
    }
}

// With dropping turned on before parsing, neither road gives the comments, whether they sit at the
// top level or inside r.
TEST(StreamReader, DroppedTopLevelCommentsAreNotHandedOver) {
    const auto drop = [](TQuiddoc& doc) { doc.SetDropCommentsOnParse(true); };
    ExpectSameAsTree("<!--a--><r><!--b--></r><!--c-->", wmAsRead, drop);
}

TEST(StreamReader, CutShortElementsEndIncomplete) {
    TEventLog log;
    TQuiddoc doc;
    TkxStreamReader reader(doc, log);
    reader.ReadText("<r><a><b>t");
    // b and a are cut short by the end of the source, while r is closed at the top level and is
    // reported complete.
    EXPECT_EQ(log.Completions, (std::vector<bool>{false, false, true}));  // b, a, then r by the top level
}

TEST(StreamReader, GeneratedDocumentsAsTheTree) {
    for (uint64_t seed = 1; seed <= 150; ++seed) {
        const std::string text = GenerateXmlDocument(seed);
        // Odd seeds are read as wmAsRead and even seeds as wmIndented, so each mode gets 75
        // generated documents.
        ExpectSameAsTree(text, seed % 2 ? wmAsRead : wmIndented);
    }
}

TEST(StreamReader, TestDataAsTheTree) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(QUIDDOC_TEST_DATA_DIR)) {
        if (!entry.is_regular_file()) continue;
        const std::string path = entry.path().string();
        for (const TkxWhitespaceMode mode : {wmAsRead, wmIndented}) {
            const TReading whole = ReadWhole([&](TQuiddoc& doc) { doc.LoadFromFile(path); }, mode);
            const TReading streamed =
                ReadStreamed([&](TkxStreamReader& reader) { reader.ReadFile(path); }, mode);
            EXPECT_EQ(streamed.Events, whole.Events) << path;
            EXPECT_EQ(streamed.Messages, whole.Messages) << path;
        }
    }
}

// Both roads read the binary bytes from memory through their text entry points; the non-empty
// check keeps two empty readings from passing as equal.
TEST(StreamReader, BinaryFormHandedOverNodeByNode) {
    TQuiddoc source;
    source.LoadFromText("<r a=\"1\">  v <b>x</b><!--c--><![CDATA[d]]></r>");
    TkxFastMemStream binary;
    source.SaveToBinaryStream(binary);
    const std::string bytes(reinterpret_cast<const char*>(binary.Memory()), static_cast<size_t>(binary.Size()));
    for (const TkxWhitespaceMode mode : {wmAsRead, wmIndented}) {
        const TReading whole = ReadWhole([&](TQuiddoc& doc) { doc.LoadFromText(bytes); }, mode);
        const TReading streamed = ReadStreamed([&](TkxStreamReader& reader) { reader.ReadText(bytes); }, mode);
        EXPECT_EQ(streamed.Events, whole.Events);
        EXPECT_FALSE(whole.Events.empty());
    }
}

// Each item gives four events (start, text, end, comment), so n children make 2 + 4n lines with
// the root's start and end.
std::string WideDocument(int children) {
    std::string text = "<root>";
    for (int i = 0; i < children; ++i)
        text += "<item n=\"" + std::to_string(i) + "\">value " + std::to_string(i) + "</item><!--" +
                std::to_string(i) + "-->";
    return text + "</root>";
}

TEST(StreamReader, NodesHeldFollowDepthNotLength) {
    for (const TkxWhitespaceMode mode : {wmAsRead, wmIndented}) {
        TQuiddoc doc;
        doc.SetWhitespaceMode(mode);
        TEventLog log;
        int64_t mostNodes = 0;
        log.AfterEvent = [&] { mostNodes = std::max(mostNodes, NodesHeld(doc)); };
        TkxStreamReader reader(doc, log);
        reader.ReadText(WideDocument(20000));
        EXPECT_EQ(log.Lines.size(), 2u + 20000 * 4);
        // The largest count seen after any event stays below 8 for 20000 children, so the nodes
        // held depend on depth and not on the document's length.
        EXPECT_LT(mostNodes, 8);
        // Nothing is left in the document once reading ends.
        EXPECT_EQ(doc.TopLevelNodes().Count(), 0);
    }
    TQuiddoc doc;
    TEventLog log;
    int64_t mostNodes = 0;
    log.AfterEvent = [&] { mostNodes = std::max(mostNodes, NodesHeld(doc)); };
    TkxStreamReader reader(doc, log);
    const int depth = 5000;
    std::string deep;
    // Each level "<d>t" gives a start, a text and an end, so 5000 levels make 15000 lines.
    for (int i = 0; i < depth; ++i) deep += "<d>t";
    for (int i = 0; i < depth; ++i) deep += "</d>";
    reader.ReadText(deep);
    EXPECT_EQ(log.Lines.size(), 3u * depth);
    EXPECT_LE(mostNodes, 2 * depth);  // each open element with its value node
}

// 30000 children with distinct attribute names and values fill the string table; the root's
// attribute and its early value "first" must still read back after each packing.
TEST(StreamReader, StringTablePackedToTheLiveNodes) {
    std::string text = "<root keep=\"k\">first";
    for (int i = 0; i < 30000; ++i)
        text += "<e" + std::to_string(i % 7) + " a" + std::to_string(i) + "=\"v" + std::to_string(i) + "\">t" +
                std::to_string(i) + "<![CDATA[c" + std::to_string(i) + "]]></e" + std::to_string(i % 7) + ">";
    text += "</root>";
    const TReading whole = ReadWhole([&](TQuiddoc& doc) { doc.LoadFromText(text); }, wmIndented);

    TQuiddoc doc;
    doc.SetWhitespaceMode(wmIndented);
    TEventLog log;
    int32_t mostEntries = 0;
    log.AfterEvent = [&] { mostEntries = std::max(mostEntries, doc.SymbolTable()->EntryCount()); };
    TkxStreamReader reader(doc, log);
    // The 16 KiB budget is far smaller than the names and values read, so more than 10 packings
    // are expected while the entries stay below 5000.
    reader.SetTableBudget(16 * 1024);
    reader.ReadText(text);
    EXPECT_EQ(log.Lines, whole.Events);  // names and values read back right after every packing
    EXPECT_GT(reader.TablePackings(), 10);
    EXPECT_LT(mostEntries, 5000);
}

// Only comments and instructions before a single root, so the table must also be packed while no
// element is open.
TEST(StreamReader, StringTablePackedAtTheTopLevel) {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "<!-- c" + std::to_string(i) + " --><?pi " + std::to_string(i) + "?>";
    text += "<r>end</r>";
    const TReading whole = ReadWhole([&](TQuiddoc& doc) { doc.LoadFromText(text); }, wmIndented);
    TQuiddoc doc;
    doc.SetWhitespaceMode(wmIndented);
    TEventLog log;
    int32_t mostEntries = 0;
    log.AfterEvent = [&] { mostEntries = std::max(mostEntries, doc.SymbolTable()->EntryCount()); };
    TkxStreamReader reader(doc, log);
    reader.SetTableBudget(16 * 1024);
    reader.ReadText(text);
    EXPECT_EQ(log.Lines, whole.Events);
    EXPECT_LT(mostEntries, 3000);
}

TEST(StreamReader, HandlerStopsTheReading) {
    TQuiddoc doc;
    struct TStopper : TEventLog {
        TQuiddoc* Doc = nullptr;
        int Ends = 0;
        void EndElement(TkxElement& element, int depth, bool complete) override {
            TEventLog::EndElement(element, depth, complete);
            // Stopping at the second end, the end of b, means c, d and s are never handed over,
            // yet r still gets its end event, as the expected lines show.
            if (++Ends == 2) Doc->SetStopLoading(true);
        }
    } stopper;
    stopper.Doc = &doc;
    TkxStreamReader reader(doc, stopper);
    reader.ReadText("<r><a/><b/><c/><d/></r><s/>");
    EXPECT_EQ(stopper.Lines, (std::vector<std::string>{"0 <r", "1 <a", "1 </a value=", "1 <b", "1 </b value=",
                                                       "0 </r value="}));
}

// A file that cannot be opened raises EFileOpenError before any event, and the reader can still be
// used afterwards.
TEST(StreamReader, FailureRaisedAndEventsGivenBack) {
    TQuiddoc doc;
    int userEvents = 0;
    doc.OnNodeCreated = [&](TQuiddoc*, TXmlNode*) { ++userEvents; };
    doc.SetMendEndTags(true);
    TEventLog log;
    TkxStreamReader reader(doc, log);
    EXPECT_THROW(reader.ReadFile("/nonexistent/stream.xml"), EFileOpenError);
    EXPECT_TRUE(log.Lines.empty());
    reader.ReadText("<r/>");
    // The streamed reading raises no OnNodeCreated, and the mend setting survives it; a whole load
    // afterwards calls the callback once for <r/>.
    EXPECT_EQ(userEvents, 0);
    EXPECT_TRUE(doc.MendEndTags());
    doc.LoadFromText("<r/>");
    EXPECT_EQ(userEvents, 1);
}

}  // namespace

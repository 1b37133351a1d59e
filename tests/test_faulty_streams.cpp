// Faulty files and streams: a directory given as a file, a file that cannot
// be read, a file that shrinks while it is read, a target that fills up while
// saving, and streams whose reads deliver short counts. None of them may pass
// for a successful load or save, and a failed load keeps what it had read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "quiddoc/Quiddoc.h"
#include "support/CommandRuns.h"
#include "support/MessageLog.h"
#include "support/ShortReadStream.h"
#include "support/Unprivileged.h"

namespace quiddoc {
namespace {

namespace fs = std::filesystem;

// A scratch folder of its own, removed with everything in it.
class TScratchDir {
public:
    TScratchDir() {
        char pattern[] = "/tmp/quiddoc-faulty-XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TScratchDir() {
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, ignored);
        fs::remove_all(path_, ignored);
    }
    fs::path File(const std::string& name, const std::string& content) const {
        const fs::path file = path_ / name;
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

using testing::TMessageLog;

// A document with content of its own, to see that a refused load keeps it.
void FillWithSample(TQuiddoc& doc) { doc.LoadFromText("<kept a=\"1\"><child/></kept>"); }

std::string ManyChildren(int count) {
    std::string text = "<r>";
    for (int i = 0; i < count; ++i) text += "<e>x</e>";
    return text + "</r>";
}

// Runs the tool; answers its exit status and what it wrote to standard error.
int RunTool(const std::string& arguments, std::string& errorText) {
    const testing::TRun run = testing::RunTavo(arguments);
    errorText = run.err;
    return run.status;
}

// Reads deliver the content until failAt, then raise the stream's read failure.
class TFailingReadStream : public TStream {
public:
    TFailingReadStream(std::string content, int64_t failAt) : content_(std::move(content)), failAt_(failAt) {}
    int64_t Read(void* buffer, int64_t count) override {
        if (position_ >= failAt_) throw EReadError("Stream read error");
        const int64_t n = std::min<int64_t>({count, failAt_ - position_, Size() - position_});
        if (n <= 0) return 0;
        std::copy_n(content_.data() + position_, n, static_cast<char*>(buffer));
        position_ += n;
        return n;
    }
    int64_t Write(const void*, int64_t) override { return 0; }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override {
        position_ = origin == soBeginning ? offset : origin == soCurrent ? position_ + offset : Size() + offset;
        return position_;
    }
    int64_t Size() override { return static_cast<int64_t>(content_.size()); }

private:
    std::string content_;
    int64_t failAt_;
    int64_t position_ = 0;
};

// Takes capacity bytes, then no more (a disk that fills up).
class TFillingStream : public TStream {
public:
    explicit TFillingStream(int64_t capacity) : capacity_(capacity) {}
    int64_t Read(void*, int64_t) override { return 0; }
    int64_t Write(const void*, int64_t count) override {
        const int64_t n = std::max<int64_t>(0, std::min(count, capacity_ - size_));
        size_ += n;
        return n;
    }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override {
        position_ = origin == soBeginning ? offset : origin == soCurrent ? position_ + offset : size_ + offset;
        return position_;
    }
    int64_t Size() override { return size_; }

private:
    int64_t capacity_;
    int64_t size_ = 0;
    int64_t position_ = 0;
};

std::string BinaryForm(const std::string& xml) {
    TQuiddoc doc;
    doc.LoadFromText(xml);
    TkxFastMemStream stream;
    doc.SaveToBinaryStream(stream);
    return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

// ---- A directory given as a file ----

TEST(FaultyFiles, DirectoryIsRefusedAndTheDocumentKeepsItsContent) {
    TScratchDir scratch;
    const std::string dir = scratch.Path().string();
    TQuiddoc doc;
    FillWithSample(doc);
    try {
        doc.LoadFromFile(dir);
        FAIL() << "a directory loaded";
    } catch (const EFileOpenError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + dir + "\". Is a directory.");
    }
    EXPECT_THROW(doc.LoadFromBinaryFile(dir), EFileOpenError);
    EXPECT_THROW(doc.SaveToFile(dir), EFileCreateError);
    EXPECT_THROW(doc.SaveToBinaryFile(dir), EFileCreateError);
    ASSERT_NE(doc.RootElement(), nullptr);
    EXPECT_EQ(doc.RootElement()->GetName(), "kept");

    std::string errorText;
    EXPECT_EQ(RunTool("\"" + dir + "\" >/dev/null", errorText), 1);
    EXPECT_NE(errorText.find("Exception EFileOpenError"), std::string::npos) << errorText;
}

// ---- A file that cannot be read ----

TEST(FaultyFiles, DeviceErrorWhileReadingIsAFailureNotAnEmptyDocument) {
    // Reading this process's memory at offset 0 fails with an I/O error.
    TQuiddoc doc;
    EXPECT_THROW(doc.LoadFromFile("/proc/self/mem"), EReadError);
    // Its size reads as 0, so the binary load reads nothing and reports that.
    TMessageLog log(doc);
    try {
        doc.LoadFromBinaryFile("/proc/self/mem");
        EXPECT_FALSE(log.TextsAt(mlFailure).empty());
    } catch (const EReadError&) {
    }

    std::string errorText;
    EXPECT_EQ(RunTool("/proc/self/mem >/dev/null", errorText), 1);
    EXPECT_NE(errorText.find("Exception EReadError"), std::string::npos) << errorText;
}

TEST(FaultyFiles, FileWithoutReadPermission) {
    TScratchDir scratch;
    const fs::path locked = scratch.File("locked.xml", "<r/>");
    const fs::path readable = scratch.File("readable.xml", "<r/>");
    fs::permissions(locked, fs::perms::none);
    // The folder may be entered by anyone, so only the file's own mode refuses.
    fs::permissions(scratch.Path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(readable, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // 0: refused and the document kept; 1: the locked file loaded; 2: the
    // document changed; 3: the readable file did not load.
    const int outcome = quiddoc::testing::RunUnprivileged([&] {
        TQuiddoc doc;
        FillWithSample(doc);
        try {
            doc.LoadFromFile(locked.string());
            return 1;
        } catch (const EFileOpenError&) {
        }
        if (doc.RootElement()->GetName() != "kept") return 2;
        doc.LoadFromFile(readable.string());
        return doc.RootElement()->GetName() == "r" ? 0 : 3;
    });
    EXPECT_EQ(outcome, 0);
}

TEST(FaultyStreams, ReadFailureMidwayKeepsTheNodesReadSoFar) {
    const std::string source = ManyChildren(2000);
    TQuiddoc doc;
    int64_t progress = -1;
    doc.OnStreamProgress = [&progress](TQuiddoc*, int64_t position) { progress = position; };
    TFailingReadStream stream(source, 5000);
    EXPECT_THROW(doc.LoadFromStream(stream), EReadError);
    ASSERT_NE(doc.RootElement(), nullptr);
    const int children = doc.RootElement()->ChildElementCount();
    EXPECT_GT(children, 100);
    EXPECT_LT(children, 2000);
    EXPECT_EQ(progress, static_cast<int64_t>(source.size()));
}

// ---- A file that shrinks while it is read ----

TEST(FaultyFiles, FileCutShortWhileReadingReportsTheEarlyEnd) {
    TScratchDir scratch;
    const int count = 40000;  // well beyond the file buffer, so the cut is seen
    const fs::path file = scratch.File("shrinking.xml", ManyChildren(count));
    TQuiddoc doc;
    TMessageLog log(doc);
    int created = 0;
    doc.OnNodeCreated = [&](TQuiddoc*, TXmlNode*) {
        if (++created == 10) fs::resize_file(file, 100000);
    };
    doc.LoadFromFile(file.string());
    EXPECT_FALSE(log.Problems().empty()) << "a file cut short loads as complete";
    ASSERT_NE(doc.RootElement(), nullptr);
    const int children = doc.RootElement()->ChildElementCount();
    EXPECT_GT(children, 1000);
    EXPECT_LT(children, count);
}

TEST(FaultyStreams, BinaryStreamShorterThanItsSizeFails) {
    const std::string binary = BinaryForm(ManyChildren(50));
    // The size still counts the bytes that are gone.
    class TShrunkStream : public testing::TShortReadStream {
    public:
        TShrunkStream(std::string content, int64_t reportedSize)
            : TShortReadStream(std::move(content), {1 << 20}), reportedSize_(reportedSize) {}
        int64_t Size() override { return reportedSize_; }

    private:
        int64_t reportedSize_;
    };
    TShrunkStream stream(binary.substr(0, binary.size() / 2), static_cast<int64_t>(binary.size()));
    TQuiddoc doc;
    EXPECT_THROW(doc.LoadFromStream(stream), EReadError);
}

// ---- A target that fills up while saving ----

TEST(FaultyFiles, FullDeviceFailsEverySave) {
    for (int count : {1, 20000}) {  // within the file buffer, and beyond it
        SCOPED_TRACE(count);
        TQuiddoc doc;
        doc.LoadFromText(ManyChildren(count));
        EXPECT_THROW(doc.SaveToFile("/dev/full"), EWriteError);
        EXPECT_THROW(doc.SaveToBinaryFile("/dev/full"), EWriteError);
        for (TkxTextEncoding encoding : {teAnsi, teUtf16LE}) {
            doc.SetStreamEncoding(encoding);
            EXPECT_THROW(doc.SaveToFile("/dev/full"), EWriteError);
        }
    }
}

TEST(FaultyStreams, TargetThatFillsUpFailsTheSave) {
    TQuiddoc doc;
    doc.LoadFromText(ManyChildren(500));
    for (int64_t capacity : {0, 100, 255, 256, 3000}) {
        SCOPED_TRACE(capacity);
        TFillingStream text(capacity);
        EXPECT_THROW(doc.SaveToStream(text), EWriteError);
        TFillingStream binary(capacity);
        EXPECT_THROW(doc.SaveToBinaryStream(binary), EWriteError);
    }
}

TEST(FaultyFiles, ToolReportsAFullOutput) {
    TScratchDir scratch;
    const fs::path file = scratch.File("many.xml", ManyChildren(50000));
    std::string errorText;
    EXPECT_EQ(RunTool("\"" + file.string() + "\" >/dev/full", errorText), 1);
    EXPECT_NE(errorText.find("Exception EInOutError"), std::string::npos) << errorText;
}

// ---- Reads that deliver short counts ----

TEST(FaultyStreams, ShortReadsGiveTheSameDocumentAsWholeReads) {
    const std::string sources[] = {
        ManyChildren(300),
        "<?xml version=\"1.0\"?>\r\n<r a='1'>\r\n line\r\n<![CDATA[x]]><!--c--></r>\r\n",
        std::string("\xFF\xFE<\0r\0>\0=\xD8\0\xDE<\0/\0r\0>\0", 20),
        std::string("\xEF\xBB\xBF<r>\xE2\x82\xAC\xF0\x9F\x98\x80</r>"),
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>caf\xE9</r>",
        BinaryForm("<r a=\"1\"><b>text</b><b>text</b></r>"),
    };
    const std::vector<int64_t> readPatterns[] = {{1}, {2, 1}, {3, 1, 255}, {4096}};
    for (size_t s = 0; s < std::size(sources); ++s) {
        TQuiddoc whole;
        whole.LoadFromText(sources[s]);
        const std::string expected = whole.SaveToUtf8Text();
        for (const std::vector<int64_t>& pattern : readPatterns) {
            SCOPED_TRACE("source " + std::to_string(s) + " first read limit " + std::to_string(pattern[0]));
            testing::TShortReadStream stream(sources[s], pattern);
            TQuiddoc doc;
            TMessageLog log(doc);
            doc.LoadFromStream(stream);
            EXPECT_TRUE(log.TextsAt(mlFailure).empty());
            EXPECT_EQ(doc.SaveToUtf8Text(), expected);
            EXPECT_EQ(doc.StreamEncoding(), whole.StreamEncoding());
        }
    }
}

}  // namespace
}  // namespace quiddoc

// Saving to a file replaces it whole or not at all: a full disk, an exception
// on the way or a folder that cannot be written leaves the old file byte for
// byte, with its permission bits, and no new file beside it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "binxml/BinaryXml.h"
#include "kxStreams/StringStream.h"
#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "quiddoc/Quiddoc.h"
#include "support/ChildProcess.h"
#include "support/TempFiles.h"
#include "support/TempFolder.h"
#include "support/Unprivileged.h"

namespace {

using quiddoc::EFileCreateError;
using quiddoc::EQuiddocError;
using quiddoc::EStreamError;
using quiddoc::TAtomicFile;
using quiddoc::TQuiddoc;
using quiddoc::testing::ModeOf;
using quiddoc::testing::RaisesIn;
using quiddoc::testing::ReadWholeFile;
using quiddoc::testing::kCannotRunAsNobody;
using quiddoc::testing::RunUnprivileged;
using quiddoc::testing::RunWithFileSizeLimit;
using quiddoc::testing::TTempFolder;


const std::string kOldContent = "<old>the file as it was</old>\n";

// Compares large contents without printing them: the sizes and the first
// byte that differs.
::testing::AssertionResult HoldsBytes(const std::string& path, const std::string& expected) {
    const std::string actual = ReadWholeFile(path);
    if (actual == expected) return ::testing::AssertionSuccess();
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    return ::testing::AssertionFailure() << path << " holds " << actual.size() << " bytes, expected "
                                         << expected.size() << "; first difference at " << at;
}

// About 300 KB of text and of binary form, so that saves cross the file
// buffer (128 KiB) and the writer's chunks many times. Every text differs, so
// the binary string table does not shrink it, and the strings that repeat
// ("item", "n") do so a different number of times: the binary form orders its
// table by use, and only a tie could make two saves differ.
void LoadLargeDocument(TQuiddoc& doc) {
    std::string xml = "<list>";
    for (int i = 0; i < 6000; ++i) {
        xml += i % 3 == 0 ? "<item n=\"" + std::to_string(i) + "\">" : std::string("<item>");
        xml += "text number " + std::to_string(i * 7919) + " of the list</item>";
    }
    doc.LoadFromText(xml + "</list>");
}

// A way of saving a document to a file, with the bytes it is expected to give.
struct TSavePath {
    const char* name;
    std::function<void(TQuiddoc&, const std::string&)> save;
    std::function<std::string(TQuiddoc&)> expected;
};

void CopyingCoder(quiddoc::TStream& source, quiddoc::TStream& target, int64_t, std::string& coderName) {
    target.CopyFrom(source, 0);
    coderName = "copy";
}

std::string BinaryForm(TQuiddoc& doc, bool coded) {
    quiddoc::TkxBinaryXml codec;
    codec.SetDocument(&doc);
    if (coded) codec.OnEncode = CopyingCoder;
    quiddoc::TkxStringStream out;
    codec.SaveToStream(out);
    return out.ContentText();
}

const std::vector<TSavePath>& SavePaths() {
    static const std::vector<TSavePath> paths{
        {"SaveToFile", [](TQuiddoc& doc, const std::string& f) { doc.SaveToFile(f); },
         [](TQuiddoc& doc) { return doc.SaveToText(); }},
        {"SaveToBinaryFile", [](TQuiddoc& doc, const std::string& f) { doc.SaveToBinaryFile(f); },
         [](TQuiddoc& doc) { return BinaryForm(doc, false); }},
        {"codec SaveToFile with a coder",
         [](TQuiddoc& doc, const std::string& f) {
             quiddoc::TkxBinaryXml codec;
             codec.SetDocument(&doc);
             codec.OnEncode = CopyingCoder;
             codec.SaveToFile(f);
         },
         [](TQuiddoc& doc) { return BinaryForm(doc, true); }},
    };
    return paths;
}

TEST(AtomicSave, ReplacesContentAndKeepsPermissionBits) {
    for (const TSavePath& path : SavePaths()) {
        SCOPED_TRACE(path.name);
        TQuiddoc doc;
        LoadLargeDocument(doc);
        const std::string expected = path.expected(doc);
        TTempFolder folder;
        for (mode_t mode : {0600, 0640, 0444, 0757}) {
            const std::string target = folder.Write("out.xml", kOldContent, mode);
            path.save(doc, target);
            EXPECT_TRUE(HoldsBytes(target, expected));
            EXPECT_EQ(ModeOf(target), static_cast<int>(mode));
            ::unlink(target.c_str());
        }
        // A new file gets what the umask leaves of 0666.
        const mode_t oldMask = ::umask(027);
        path.save(doc, folder / "new.xml");
        ::umask(oldMask);
        EXPECT_EQ(ModeOf(folder / "new.xml"), 0640);
        EXPECT_TRUE(HoldsBytes(folder / "new.xml", expected));
        EXPECT_EQ(folder.Names(), std::set<std::string>{"new.xml"});
    }
}

// The old file, its bits, and nothing else in the folder.
void ExpectUntouched(const TTempFolder& folder, const std::string& target) {
    EXPECT_EQ(ReadWholeFile(target), kOldContent);
    EXPECT_EQ(ModeOf(target), 0640);
    EXPECT_EQ(folder.Names(), std::set<std::string>{"out.xml"});
}

TEST(AtomicSave, FullDiskLeavesTheOldFile) {
    for (const TSavePath& path : SavePaths()) {
        TQuiddoc doc;
        LoadLargeDocument(doc);
        const int64_t size = static_cast<int64_t>(path.expected(doc).size());
        ASSERT_GT(size, 131073);
        // Limits around the file buffer, the writer's chunk and the end.
        for (int64_t limit : {int64_t{0}, int64_t{1}, int64_t{255}, int64_t{256}, int64_t{257}, int64_t{131071},
                              int64_t{131072}, int64_t{131073}, size - 1}) {
            SCOPED_TRACE(std::string(path.name) + ", file size limit " + std::to_string(limit));
            TTempFolder folder;
            const std::string target = folder.Write("out.xml", kOldContent, 0640);
            const int status = RunWithFileSizeLimit(
                limit, [&] { return RaisesIn<EStreamError>([&] { path.save(doc, target); }); });
            EXPECT_EQ(status, 1) << "1: the save failed with a stream error";
            ExpectUntouched(folder, target);
        }
        // Exactly enough room.
        TTempFolder folder;
        const std::string target = folder.Write("out.xml", kOldContent, 0640);
        EXPECT_EQ(RunWithFileSizeLimit(size, [&] { return RaisesIn<EStreamError>([&] { path.save(doc, target); }); }),
                  0)
            << path.name;
        EXPECT_TRUE(HoldsBytes(target, path.expected(doc))) << path.name;
    }
}

TEST(AtomicSave, ExceptionWhileWritingLeavesTheOldFile) {
    // The progress event at the end of writing comes after every node has
    // been handed to the file.
    TQuiddoc doc;
    LoadLargeDocument(doc);
    doc.OnStreamProgress = [](TQuiddoc*, int64_t position) {
        if (position > 0) throw std::runtime_error("stopped by the handler");
    };
    TTempFolder folder;
    const std::string target = folder.Write("out.xml", kOldContent, 0640);
    EXPECT_THROW(doc.SaveToFile(target), std::runtime_error);
    ExpectUntouched(folder, target);
}

TEST(AtomicSave, ReadOnlyFolderLeavesTheOldFile) {
    // The file itself may be written by anyone; only the folder refuses. Root
    // ignores permission bits, so the save runs as nobody.
    TTempFolder folder;
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
    const std::string target = folder.Write("out.xml", kOldContent, 0666);
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0555), 0);
    TQuiddoc doc;
    LoadLargeDocument(doc);
    for (const TSavePath& path : SavePaths()) {
        const int status = RunUnprivileged([&] { return RaisesIn<EFileCreateError>([&] { path.save(doc, target); }); });
        if (status == kCannotRunAsNobody) GTEST_SKIP() << "cannot run as nobody here";
        EXPECT_EQ(status, 1) << path.name;
        EXPECT_EQ(ReadWholeFile(target), kOldContent) << path.name;
        EXPECT_EQ(ModeOf(target), 0666) << path.name;
        EXPECT_EQ(folder.Names(), std::set<std::string>{"out.xml"}) << path.name;
    }
}

TEST(AtomicSave, SymbolicLinksAreWrittenThrough) {
    TTempFolder folder, elsewhere;
    const std::string real = elsewhere.Write("real.xml", "<r>read through the link</r>", 0640);
    const std::string link = folder / "link.xml";
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    // Loading through the link and saving over the same name.
    TQuiddoc doc;
    doc.LoadFromFile(link);
    doc.RootElement()->SetValue("saved");
    doc.SaveToFile(link);

    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadWholeFile(real), "<r>saved</r>");
    EXPECT_EQ(ModeOf(real), 0640);
    EXPECT_EQ(elsewhere.Names(), std::set<std::string>{"real.xml"});

    // A link whose file does not exist yet: the file is made where it points,
    // through a relative link.
    const std::string dangling = folder / "dangling.xml";
    ASSERT_EQ(::symlink("made.xml", dangling.c_str()), 0);
    doc.SaveToFile(dangling);
    ASSERT_EQ(::lstat(dangling.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadWholeFile(folder / "made.xml"), "<r>saved</r>");
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"link.xml", "dangling.xml", "made.xml"}));
}

TEST(AtomicFile, TargetsThatAreNotPlainFiles) {
    TTempFolder folder;
    // A folder is refused before anything is created.
    ASSERT_EQ(::mkdir((folder / "sub").c_str(), 0755), 0);
    EXPECT_THROW(TAtomicFile{folder / "sub"}, EFileCreateError);
    EXPECT_EQ(folder.Names(), std::set<std::string>{"sub"});
    // A missing folder names the target.
    try {
        TAtomicFile file(folder / "missing/out.xml");
        ADD_FAILURE() << "no failure";
    } catch (const EFileCreateError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + (folder / "missing/out.xml") +
                                             "\". No such file or directory.");
    }
    // A device is written in place and stays a device.
    {
        TAtomicFile device("/dev/null");
        device.WriteBuffer("abc", 3);
        device.Commit();
    }
    struct stat st {};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST(AtomicFile, NamesUpToTheFileSystemLimit) {
    // The new file's name is longer than the target's unless it is cut.
    TTempFolder folder;
    for (size_t length : {1u, 200u, 201u, 254u, 255u}) {
        const std::string name(length, 'n');
        {
            TAtomicFile file(folder / name);
            file.WriteBuffer("x", 1);
            file.Commit();
        }
        EXPECT_EQ(ReadWholeFile(folder / name), "x") << length;
        ::unlink((folder / name).c_str());
    }
    EXPECT_TRUE(folder.Names().empty());
}

}  // namespace

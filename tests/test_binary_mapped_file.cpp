// Binary files are read through a mapping when they are large enough: the
// bytes must be the file's at every size around the threshold, any other
// stream is read whole, and a file cut short while it is mapped must not
// bring the process down.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "kxStreams/StringStream.h"
#include "platform/MappedFile.h"
#include "quiddoc/Quiddoc.h"
#include "support/TempFiles.h"
#include "support/TempFolder.h"

namespace quiddoc {
namespace {

using testing::TempPath;
using testing::WriteTempFile;

// size bytes that differ from position to position.
std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 4096) & 0xFF);
    return bytes;
}

std::string BytesOf(const TMappedFile& file) {
    return std::string(reinterpret_cast<const char*>(file.Data()), file.Size());
}

TEST(BinaryMappedFile, BytesAreTheFileAtEverySizeAroundTheThreshold) {
    constexpr size_t kThreshold = TMappedFile::kMapThreshold;
    for (size_t size : {size_t{0}, size_t{1}, size_t{4095}, size_t{4097}, kThreshold - 1, kThreshold, kThreshold + 1,
                        4 * kThreshold + 4095}) {
        SCOPED_TRACE(size);
        const std::string content = Pattern(size);
        const std::string path = WriteTempFile("mapped_" + std::to_string(size), content);
        TFileStream stream(path, fmOpenRead);
        stream.SetPosition(size / 2);  // the bytes start at the file's start whatever the position
        const TMappedFile file(stream);
        EXPECT_EQ(file.Mapped(), size >= kThreshold);
        EXPECT_EQ(BytesOf(file), content);
        EXPECT_FALSE(file.Truncated());
    }
}

TEST(BinaryMappedFile, OtherStreamsAreReadWhole) {
    const std::string content = Pattern(70000);
    TkxStringStream memory(content);
    memory.SetPosition(10);
    const TMappedFile fromMemory(memory);
    EXPECT_FALSE(fromMemory.Mapped());
    EXPECT_EQ(BytesOf(fromMemory), content);

    // A pipe has no size: it is read to its end, past the pipe's buffer.
    testing::TTempFolder folder;
    const std::string fifo = folder / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = Pattern(3 * 65536 + 1);
    std::thread writer([&] {
        const int fd = open(fifo.c_str(), O_WRONLY);
        for (size_t done = 0; fd >= 0 && done < large.size();) {
            const ssize_t n = write(fd, large.data() + done, large.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        if (fd >= 0) close(fd);
    });
    {
        TFileStream pipe(fifo, fmOpenRead);
        const TMappedFile fromPipe(pipe);
        EXPECT_FALSE(fromPipe.Mapped());
        EXPECT_EQ(BytesOf(fromPipe), large);
    }
    writer.join();
}

// Another process cuts the file while it is mapped: the lost pages read as
// zeros instead of raising SIGBUS, and the mapping says so.
TEST(BinaryMappedFile, FileCutWhileMappedReadsAsZerosAndIsFlagged) {
    const size_t size = 4 * TMappedFile::kMapThreshold;
    const size_t kept = TMappedFile::kMapThreshold + 100;
    const std::string content = Pattern(size);
    const std::string path = WriteTempFile("mapped_cut", content);
    TFileStream stream(path, fmOpenRead);
    const TMappedFile file(stream);
    ASSERT_TRUE(file.Mapped());
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(kept)), 0);

    size_t nonZeroAfterCut = 0;
    const size_t pageAfterCut = (kept + 4095) / 4096 * 4096;
    for (size_t i = 0; i < file.Size(); ++i)
        if (i >= pageAfterCut && file.Data()[i] != 0) ++nonZeroAfterCut;
    EXPECT_EQ(nonZeroAfterCut, 0u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.Data()), kept), content.substr(0, kept));
    EXPECT_TRUE(file.Truncated());
    EXPECT_THROW(file.CheckNotTruncated(), EReadError);

    // The next mapping starts unflagged.
    const std::string other = WriteTempFile("mapped_after_cut", content);
    TFileStream otherStream(other, fmOpenRead);
    const TMappedFile again(otherStream);
    EXPECT_EQ(BytesOf(again), content);
    EXPECT_FALSE(again.Truncated());
    EXPECT_NO_THROW(again.CheckNotTruncated());
}

// A large binary file loads through the mapping by both entry points; its
// pages are given back while the records are read (every 4 MiB).
TEST(BinaryMappedFile, LargeBinaryFilesLoadThroughEitherEntryPoint) {
    TQuiddoc source;
    TXmlNode* root = source.RootElement();
    root->SetName("r");
    for (int i = 0; i < 300000; ++i) root->AppendNewSubNode("e")->SetValue("value " + std::to_string(i));
    const std::string text = source.SaveToUtf8Text();
    const std::string path = TempPath("mapped_large.bxm");
    source.SaveToBinaryFile(path);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    ASSERT_GE(static_cast<size_t>(st.st_size), 4 * TMappedFile::kMapThreshold + 1);

    TQuiddoc direct;
    direct.LoadFromBinaryFile(path);
    EXPECT_EQ(direct.SaveToUtf8Text(), text);
    TQuiddoc detected;
    detected.LoadFromFile(path);
    EXPECT_EQ(detected.SaveToUtf8Text(), text);

    // Cut short halfway through the load: the load fails as a read and
    // keeps nothing of what the zero pages gave.
    for (bool detected : {false, true}) {
        SCOPED_TRACE(detected ? "LoadFromFile" : "LoadFromBinaryFile");
        source.SaveToBinaryFile(path);
        TQuiddoc cut;
        bool truncated = false;
        cut.OnStreamProgress = [&](TQuiddoc*, int64_t position) {
            if (!truncated && position > st.st_size / 2) truncated = truncate(path.c_str(), st.st_size / 4) == 0;
        };
        EXPECT_THROW(detected ? cut.LoadFromFile(path) : cut.LoadFromBinaryFile(path), EReadError);
        EXPECT_TRUE(truncated);
        EXPECT_EQ(cut.TopLevelNodes().Count(), 0);
    }
}

// Pages given back read as the file's bytes again; the rest stays.
TEST(BinaryMappedFile, ReleasedPagesReadAsTheFileAgain) {
    const std::string content = Pattern(2 * TMappedFile::kMapThreshold + 123);
    const std::string path = WriteTempFile("mapped_release", content);
    TFileStream stream(path, fmOpenRead);
    TMappedFile file(stream);
    ASSERT_TRUE(file.Mapped());
    file.WritableData()[10] = 'X';  // private: the file keeps its byte
    file.WritableData()[file.Size() - 1] = 'Y';
    file.Release(TMappedFile::kMapThreshold + 5);  // whole pages only
    file.Release(100);                              // never back again
    EXPECT_EQ(file.Data()[10], static_cast<uint8_t>(content[10]));
    EXPECT_EQ(file.Data()[file.Size() - 1], 'Y');
    EXPECT_EQ(BytesOf(file).substr(0, file.Size() - 1), content.substr(0, content.size() - 1));
    EXPECT_EQ(testing::ReadWholeFile(path), content);
}

// A memory stream over borrowed bytes reads them in place, changes them in
// place, and copies them before it grows.
TEST(BinaryMappedFile, BorrowedBytesAreCopiedOnlyToGrow) {
    std::string bytes = "abcdef";
    TkxFastMemStream stream;
    stream.Borrow(reinterpret_cast<uint8_t*>(bytes.data()), static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(stream.Memory(), reinterpret_cast<uint8_t*>(bytes.data()));
    EXPECT_EQ(stream.Size(), 6);
    stream.SetPosition(1);
    stream.Write("X", 1);
    EXPECT_EQ(bytes, "aXcdef");
    stream.SetPosition(6);
    stream.Write("gh", 2);
    EXPECT_EQ(bytes, "aXcdef");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Memory()), 8), "aXcdefgh");
    EXPECT_NE(stream.Memory(), reinterpret_cast<uint8_t*>(bytes.data()));
}

}  // namespace
}  // namespace quiddoc

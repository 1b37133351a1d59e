/*
 * Checks three stream types: a growable memory stream, a string-backed stream, and a writer that
 * gathers bytes into fixed-size chunks and passes each one to a target stream. Two targets built
 * on the memory stream sit behind the writer. One records the size of every write so chunk
 * boundaries can be seen. The other accepts one byte fewer than it is given, which makes the
 * writer fail. Most tests are driven by tables of cases, and each case builds a fresh stream.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kxStreams/BufferWriter.h"
#include "kxStreams/FastMemStream.h"
#include "kxStreams/StringStream.h"
#include "platform/Exceptions.h"

using namespace quiddoc;

namespace {

// Target that records the size of every write it receives.
class TRecordingStream : public TkxFastMemStream {
public:
    // The count is recorded before passing the write on, so writes lists each chunk in the order
    // the writer handed it over.
    int64_t Write(const void* buffer, int64_t count) override {
        writes.push_back(count);
        return TkxFastMemStream::Write(buffer, count);
    }
    std::string Content() { return std::string(reinterpret_cast<const char*>(Memory()), Size()); }
    std::vector<int64_t> writes;
};

// Target that accepts only part of what it is given.
class TShortWriteStream : public TkxFastMemStream {
public:
    int64_t Write(const void* buffer, int64_t count) override {
        // For counts above 1 the target reports one byte fewer than asked, a short write the
        // caller has to notice. A single byte is accepted whole.
        return TkxFastMemStream::Write(buffer, count > 1 ? count - 1 : count);
    }
};

std::string Pattern(size_t n) {
    std::string s(n, '\0');
    // Letters repeat a to z, so Pattern(28) ends in "ab". Misplaced or repeated chunks then show
    // up as wrong letters.
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
    return s;
}

}  // namespace

// Each growth step adds the earlier capacity to the current one. From 4096 the steps are 6144,
// then 10240, then 16384 (6144 + 10240), so a need of 11000 ends at 16384 with 10240 as the
// previous capacity.
TEST(FastMemStream, CapacityGrowsInFibonacciSteps) {
    struct Case {
        int64_t initial;
        int64_t needed;
        int64_t capacity;
        int64_t previous;
    };
    const Case cases[] = {
        {1, 1, 4, 4},          // both raised to the minimum
        {1, 8, 8, 4},          // 4 + 4
        {1, 9, 12, 8},         // 4 + 4, then 8 + 4
        {4096, 5000, 6144, 4096},
        {4096, 11000, 16384, 10240},
    };
    for (const Case& c : cases) {
        TkxFastMemStream s(c.initial);
        s.SetSize(c.needed);
        EXPECT_EQ(s.Capacity(), c.capacity) << c.initial << " -> " << c.needed;
        EXPECT_EQ(s.PreviousCapacity(), c.previous) << c.initial << " -> " << c.needed;
    }
}

TEST(FastMemStream, WritesReadsAndKeepsContentAcrossGrowth) {
    TkxFastMemStream s(4);
    const std::string data = Pattern(100000);
    // Writing 7 bytes at a time drives many growth steps from a capacity of 4. Since 100000 = 7 *
    // 14285 + 5, the last write carries only 5 bytes.
    for (size_t at = 0; at < data.size(); at += 7)
        ASSERT_EQ(s.Write(data.data() + at, static_cast<int64_t>(std::min<size_t>(7, data.size() - at))),
                  static_cast<int64_t>(std::min<size_t>(7, data.size() - at)));
    EXPECT_EQ(s.Size(), 100000);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.Memory()), 100000), data);

    std::string back(10, '\0');
    s.Seek(99995, soBeginning);
    EXPECT_EQ(s.Read(back.data(), 10), 5);  // only what is left
    EXPECT_EQ(back.substr(0, 5), data.substr(99995));
    EXPECT_EQ(s.Position(), 100000);
    // At the end, a read returns 0 rather than failing.
    EXPECT_EQ(s.Read(back.data(), 10), 0);
}

TEST(FastMemStream, WriteBeyondEndExtendsSizeWithZeroGap) {
    TkxFastMemStream s(4);
    // Seeking past the end allocates nothing yet; only the write that follows extends the stream.
    s.Seek(10, soBeginning);
    EXPECT_EQ(s.Write("xyz", 3), 3);
    EXPECT_EQ(s.Size(), 13);
    EXPECT_EQ(s.Position(), 13);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.Memory()), 13), std::string(10, '\0') + "xyz");
}

TEST(FastMemStream, NegativePositionsAndCountsHaveNoEffect) {
    TkxFastMemStream s;
    s.Write("abc", 3);
    char buf[4] = {};
    EXPECT_EQ(s.Write("x", -1), 0);
    s.Seek(-2, soBeginning);
    // At a negative position, both the write and the read below return 0 and the size stays 3.
    EXPECT_EQ(s.Position(), -2);  // no clamping
    EXPECT_EQ(s.Write("x", 1), 0);
    EXPECT_EQ(s.Read(buf, 1), 0);
    s.Seek(0, soBeginning);
    EXPECT_EQ(s.Read(buf, -1), 0);
    EXPECT_EQ(s.Size(), 3);
    EXPECT_EQ(s.Read(buf, 3), 3);
    EXPECT_EQ(std::string(buf, 3), "abc");
}

TEST(FastMemStream, SeekOrigins) {
    TkxFastMemStream s;
    s.SetSize(10);
    EXPECT_EQ(s.Seek(4, soBeginning), 4);
    EXPECT_EQ(s.Seek(3, soCurrent), 7);
    EXPECT_EQ(s.Seek(-1, soEnd), 9);
    EXPECT_EQ(s.Seek(5, soEnd), 15);
    // Seeking from the end is relative to the size of 10, and an offset of 5 may land past it.
    EXPECT_EQ(s.Seek(1, static_cast<TSeekOrigin>(7)), 15);  // unknown origin: unchanged
}

TEST(FastMemStream, SetSizeMovesPositionOnlyWhenCut) {
    TkxFastMemStream s;
    s.Write("0123456789", 10);
    s.Seek(5, soBeginning);
    // Cutting the stream below the current position of 5 pulls the position back to the new end at
    // 2.
    s.SetSize(2);
    EXPECT_EQ(s.Position(), 2);
    EXPECT_EQ(s.Size(), 2);
    const int64_t capacity = s.Capacity();
    s.SetSize(8);
    EXPECT_EQ(s.Position(), 2);
    EXPECT_EQ(s.Capacity(), capacity);  // never shrinks, and did not need to grow
    // Growing the stream again zeroes the bytes that reappear, instead of showing the old
    // "234567".
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.Memory()), 8), std::string("01") + std::string(6, '\0'));
    // A negative size is ignored.
    s.SetSize(-1);
    EXPECT_EQ(s.Size(), 8);
}

TEST(FastMemStream, PositionsBeyondAnyMemoryFailWithoutAllocating) {
    TkxFastMemStream s;
    s.Seek(int64_t{1} << 60, soBeginning);
    // The write throws, and the size staying 0 shows that nothing was grown first.
    EXPECT_THROW(s.Write("x", 1), EStreamError);
    EXPECT_EQ(s.Size(), 0);
    EXPECT_THROW(s.SetSize(int64_t{1} << 61), EStreamError);
    s.Seek(INT64_MAX, soBeginning);
    // Unlike the write at 2^60, this write returns 0 instead of throwing.
    EXPECT_EQ(s.Write("x", 1), 0);  // the end is not representable
    EXPECT_EQ(s.Size(), 0);
}

TEST(StringStream, RoundTripsTextIncludingNulBytes) {
    // The leading "a\0b" checks that ContentText does not stop at a NUL byte.
    const std::string text = std::string("a\0b", 3) + Pattern(9000);
    TkxStringStream s(text);
    EXPECT_EQ(s.Position(), 0);
    EXPECT_EQ(s.Size(), static_cast<int64_t>(text.size()));
    EXPECT_EQ(s.ContentText(), text);
    EXPECT_EQ(s.Position(), s.Size());

    // ContentText left the position at the end, so this write appends.
    s.Write("!", 1);
    EXPECT_EQ(s.ContentText(), text + "!");
}

TEST(StringStream, EmptyStreamGivesEmptyTextAndKeepsPosition) {
    TkxStringStream s("");
    EXPECT_EQ(s.Size(), 0);
    s.Seek(3, soBeginning);
    EXPECT_EQ(s.ContentText(), "");
    // For an empty stream, ContentText leaves the position where the seek put it.
    EXPECT_EQ(s.Position(), 3);
}

TEST(BufferWriter, HandsChunksWhenExactlyFullAndRestOnDestruction) {
    TRecordingStream target;
    {
        TkxBufferWriter w(target, 256);
        const std::string a = Pattern(255);
        EXPECT_EQ(w.Write(a.data(), 255), 255);
        // 255 bytes stay gathered, and nothing is handed over until the chunk is full.
        EXPECT_TRUE(target.writes.empty());
        EXPECT_EQ(w.Write("z", 1), 1);
        // The byte that fills the chunk exactly causes one write of all 256 bytes.
        EXPECT_EQ(target.writes, std::vector<int64_t>{256});
        EXPECT_EQ(w.ChunkFill(), 0);
        w.Write("0123456789", 10);
        // Position and Size count gathered bytes as well as bytes already handed over.
        EXPECT_EQ(w.Position(), 266);
        EXPECT_EQ(w.Size(), 266);
    }
    // Leaving the scope hands over the 10 gathered bytes.
    EXPECT_EQ(target.writes, (std::vector<int64_t>{256, 10}));
    EXPECT_EQ(target.Content(), Pattern(255) + "z0123456789");
}

TEST(BufferWriter, LargeWriteSplitsIntoWholeChunks) {
    struct Case {
        int already;
        int size;
        std::vector<int64_t> handed;
        int gathered;
    };
    // Example: 100 gathered plus 600 new makes 700. That is two whole chunks (512 bytes), with 188
    // left gathered. 200 plus 56 fills exactly one chunk and leaves nothing.
    const Case cases[] = {
        {0, 600, {256, 256}, 88},
        {100, 600, {256, 256}, 188},
        {200, 56, {256}, 0},
        {0, 0, {}, 0},
    };
    for (const Case& c : cases) {
        TRecordingStream target;
        const std::string data = Pattern(static_cast<size_t>(c.already + c.size));
        TkxBufferWriter w(target, 256);
        w.Write(data.data(), c.already);
        w.Write(data.data() + c.already, c.size);
        EXPECT_EQ(target.writes, c.handed) << c.already << "+" << c.size;
        EXPECT_EQ(w.ChunkFill(), c.gathered) << c.already << "+" << c.size;
        // Flush hands over what is still gathered, so the target holds all of the data.
        w.Flush();
        EXPECT_EQ(target.Content(), data);
    }
}

TEST(BufferWriter, FlushHandsGatheredBytesOnce) {
    TRecordingStream target;
    {
        TkxBufferWriter w(target, 16);
        w.Write("abc", 3);
        w.Flush();
        w.Flush();
        EXPECT_EQ(target.Content(), "abc");
    }
    // The second Flush and the destructor had nothing gathered, so neither wrote anything.
    EXPECT_EQ(target.writes, std::vector<int64_t>{3});
}

TEST(BufferWriter, ReadingAndRepositioningFail) {
    TRecordingStream target;
    TkxBufferWriter w(target, 8);
    w.Write("abc", 3);
    char buf[2];
    try {
        w.Read(buf, 1);
        FAIL();
    } catch (const EQuiddocError& e) {
        EXPECT_STREQ(e.what(), "not implemented");
    }
    // A seek is accepted only when it resolves to the current position of 3. A seek to any other
    // position throws.
    EXPECT_EQ(w.Seek(0, soEnd), 3);
    EXPECT_EQ(w.Seek(3, soBeginning), 3);
    EXPECT_THROW(w.Seek(0, soBeginning), EStreamError);
    EXPECT_THROW(w.SetSize(0), EStreamError);
}

TEST(BufferWriter, TargetFailureReachesWriteAndFlushButNotDestructor) {
    TShortWriteStream target;
    TkxBufferWriter w(target, 4);
    // The first full chunk of 4 bytes gets only 3 accepted, and the write reports this as
    // EWriteError.
    EXPECT_THROW(w.Write("abcdef", 6), EWriteError);
    {
        TkxBufferWriter partial(target, 4);
        partial.Write("ab", 2);
        EXPECT_THROW(partial.Flush(), EWriteError);
    }  // the destructor retries and swallows the failure
    // Reaching this line shows that no exception escaped the destructor of the failing writer.
    SUCCEED();
}

/*
 * Unit tests for the platform layer: printf-style formatting whose result outgrows a small buffer,
 * the exception and message from opening a missing file, writing, seeking and reading past the end
 * of a file stream, and a component that outlives its owner.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/Exceptions.h"
#include "platform/FileStream.h"
#include "platform/Format.h"
#include "platform/Object.h"

using namespace quiddoc;

TEST(Platform, FormatTextGrowsPastSmallBuffer) {
    std::string big(1000, 'x');
    // The thousand-character argument makes the result much longer than any small fixed buffer, so
    // it only passes if the text is complete.
    EXPECT_EQ(FormatText("a%sb%d", big.c_str(), 7), "a" + big + "b7");
}

TEST(Platform, MissingFileRaisesOpenErrorWithName) {
    try {
        TFileStream f("/nonexistent/dir/file.xml", fmOpenRead);
        FAIL();
    } catch (const EFileOpenError& e) {
        EXPECT_STREQ(e.KindName(), "EFileOpenError");
        // rfind with position 0 matches only at the start, so the message must begin with the
        // quoted name, a period and a space; what follows is not checked.
        EXPECT_EQ(std::string(e.what()).rfind("Cannot open file \"/nonexistent/dir/file.xml\". ", 0), 0u);
    }
}

TEST(Platform, FileStreamWritesReadsAndSeeks) {
    std::string name = testing::TempDir() + "quiddoc_platform_fs.bin";
    {
        TFileStream f(name, fmCreate);
        f.WriteBuffer("hello world", 11);
        EXPECT_EQ(f.Size(), 11);
    }
    TFileStream f(name, fmOpenRead);
    char buf[5];
    f.Seek(6, soBeginning);
    f.ReadBuffer(buf, 5);
    EXPECT_EQ(std::string(buf, 5), "world");
    EXPECT_THROW(f.ReadBuffer(buf, 1), EReadError);
    std::remove(name.c_str());
}

TEST(Platform, OwnerGoneLeavesComponentWithoutOwner) {
    auto* owner = new TComponent();
    TComponent child(owner);
    EXPECT_EQ(child.Owner(), owner);
    EXPECT_EQ(owner->ComponentCount(), 1);
    delete owner;
    EXPECT_EQ(child.Owner(), nullptr);
}

// The fixture assembler of compiled level scripts writes the lump layout the
// level-script loader reads: header, code, strings, then the directory.
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/sarvo_data.h"

namespace {

using fixture::Bytes;
using fixture::GetLE32;

}  // namespace

TEST(SarvoCompiledScriptsFixture, LayoutOfTwoScripts)
{
    // Both scripts print "hi", which must be stored once, as string 0.
    const Bytes lump = fixture::AssembleScripts("script 1 args 2\n"
                                                "  pushnumber 0x10\n"
                                                "top:\n"
                                                "  printstring \"hi\"   ; string 0\n"
                                                "  goto @top\n"
                                                "script 4 open\n"
                                                "  printstring \"there\"\n"
                                                "  printstring \"hi\"\n"
                                                "  terminate\n"
                                                "  word -1 7\n");
    // The header reads below need eight bytes, so a shorter lump ends the test here.
    ASSERT_GE(lump.size(), 8u);
    EXPECT_EQ(Bytes(lump.begin(), lump.begin() + 4), (Bytes{'A', 'C', 'S', 0}));
    // Script 1 at 8: pushnumber 16, printstring 0, goto 16 (the label).
    const uint32_t code1[] = {3, 16, 87, 0, 52, 16};
    // Jump targets are byte offsets from the start of the lump: pushnumber and its operand fill
    // bytes 8 to 15, so @top is 16.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(GetLE32(lump, 8 + 4 * i), code1[i]) << i;
    // Script 4 at 32: printstring 1, printstring 0, terminate, two raw words.
    const uint32_t code2[] = {87, 1, 87, 0, 1, 0xFFFFFFFFu, 7};
    // A raw word of -1 is stored in two's complement. Seven words from 32 end at 60, where the
    // strings begin.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(GetLE32(lump, 32 + 4 * i), code2[i]) << i;
    // The strings follow the code: "hi\0there\0", padded to a word.
    EXPECT_EQ(Bytes(lump.begin() + 60, lump.begin() + 69), (Bytes{'h', 'i', 0, 't', 'h', 'e', 'r', 'e', 0}));
    // The header's second word points at the directory. The strings end at 69, and the next
    // multiple of four is 72.
    const uint32_t directory = GetLE32(lump, 4);
    EXPECT_EQ(directory, 72u);
    EXPECT_EQ(GetLE32(lump, directory), 2u);
    // An entry is number, code offset and argument count; an open script has 1000 added to its
    // number, so 4 becomes 1004.
    const uint32_t entries[] = {1, 8, 2, 1004, 32, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(GetLE32(lump, directory + 4 + 4 * i), entries[i]) << i;
    EXPECT_EQ(GetLE32(lump, directory + 28), 2u);
    EXPECT_EQ(GetLE32(lump, directory + 32), 60u);
    // "hi" and its zero take three bytes from 60, so "there" starts at 63.
    EXPECT_EQ(GetLE32(lump, directory + 36), 63u);
    // Count 4, entries 24, count 4 and offsets 8 make 40 bytes, with nothing after them.
    EXPECT_EQ(lump.size(), size_t(directory + 40));
}

TEST(SarvoCompiledScriptsFixture, EmptyLumpAndRefusedText)
{
    // With no code or strings the directory sits right behind the header, at 8, and holds two zero
    // counts.
    const Bytes empty = fixture::EmptyBehavior();
    EXPECT_EQ(empty, (Bytes{'A', 'C', 'S', 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(fixture::ScriptOpcode("EndPrintBold"), 101);
    EXPECT_EQ(fixture::ScriptOpcode("delaydirect"), 56);
    EXPECT_EQ(fixture::ScriptOpcode("nosuch"), -1);
    for (const char *bad : {"frobnicate 1", "goto @nowhere", "script", "script 1 closed", "pushnumber 12q",
                            "printstring \"open"})
        EXPECT_THROW(fixture::AssembleScripts(bad), std::invalid_argument) << bad;
}

TEST(SarvoCompiledScriptsFixture, LevelRecords)
{
    // Seven 16-bit little-endian fields, then six single bytes: -64 is 0xFFC0, stored as C0 FF.
    const Bytes things = fixture::SarvoThingRecords({{7, -64, 128, 24, 90, 3001, 0x7E7, 80, {1, 2, 3, 4, 5}}});
    EXPECT_EQ(things, (Bytes{7, 0, 0xC0, 0xFF, 128, 0, 24, 0, 90, 0, 0xB9, 0x0B, 0xE7, 0x07, 80, 1, 2, 3, 4, 5}));
    const Bytes lines = fixture::SarvoLineRecords({{1, 2, 0x201, 80, {9, 8, 7, 6, 5}, 3, 0xFFFF}});
    EXPECT_EQ(lines, (Bytes{1, 0, 2, 0, 1, 2, 80, 9, 8, 7, 6, 5, 3, 0, 0xFF, 0xFF}));
    fixture::WadBuilder wad(false);
    fixture::AddSarvoLevel(wad, "MAP03", fixture::SarvoTwoRooms());
    // The marker lump counts as index 0, so BEHAVIOR, the last, is at 11.
    ASSERT_EQ(wad.lumps().size(), 12u);
    EXPECT_EQ(wad.lumps()[0].name, "MAP03");
    EXPECT_EQ(wad.lumps()[1].data.size(), 20u);
    EXPECT_EQ(wad.lumps()[2].data.size(), 7u * 16);
    EXPECT_EQ(wad.lumps()[11].name, "BEHAVIOR");
}

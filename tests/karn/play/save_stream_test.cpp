// The save stream: little-endian values, padding, reads past the end, the
// memory buffer, the slot names and the version numbers of the header.
#include <gtest/gtest.h>

#include <string>

#include "karn/flow/game_identity.h"
#include "karn/flow/game_main.h"
#include "karn/menus/save_pages.h"
#include "karn/play/save_stream.h"

TEST(SaveStream, ValuesPaddingAndTheEnd)
{
    saveg_open_memory_write(0);
    saveg_write8(0xAB);
    saveg_write_pad();
    // The pad above moved the position from 1 to 4. From here the values follow each other without
    // alignment: 16 bits at 4, 32 at 6 and 64 at 10, ending at 18, which the last pad rounds up to
    // 20.
    saveg_write16(-2);
    saveg_write32(0x01020304);
    saveg_write64(-3);
    saveg_write_pad();
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    const std::string expected("\xAB\0\0\0\xFE\xFF\x04\x03\x02\x01\xFD\xFF\xFF\xFF\xFF\xFF\xFF\xFF\0\0", 20);
    ASSERT_EQ(saveg_position(), expected.size());
    const std::string written(reinterpret_cast<const char *>(saveg_memory_bytes()), saveg_position());
    EXPECT_EQ(written, expected);
    EXPECT_EQ(saveg_error, 0);

    const std::string copy = written;
    saveg_open_read(reinterpret_cast<const uint8_t *>(copy.data()), copy.size());
    EXPECT_EQ(saveg_read8(), 0xAB);
    saveg_read_pad();
    EXPECT_EQ(saveg_position(), 4u);
    EXPECT_EQ(saveg_read16(), -2);
    EXPECT_EQ(saveg_read32(), 0x01020304);
    EXPECT_EQ(saveg_read64(), -3);
    EXPECT_EQ(saveg_remaining(), 2u);
    EXPECT_EQ(saveg_error, 0);
    // Past the end every byte is 255: the two padding bytes, then 255, 255.
    EXPECT_EQ(saveg_read32(), int32_t(0xFFFF0000u));
    EXPECT_EQ(saveg_error, 1);
    EXPECT_EQ(saveg_read8(), 255);
    saveg_close();
}

TEST(SaveStream, TheBufferGrowsForLargeFrames)
{
    saveg_open_memory_write(0);
    for (int i = 0; i < 100000; ++i)
        saveg_write32(i);
    EXPECT_EQ(saveg_position(), 400000u);
    EXPECT_EQ(saveg_error, 0);
    int32_t v;
    // The last of the 100000 values begins at byte 4 * 99999 = 399996. Copying it out with memcpy
    // makes no demand on the buffer's alignment.
    memcpy(&v, saveg_memory_bytes() + 4 * 99999, 4);
    EXPECT_EQ(v, 99999);
    saveg_close();
}

TEST(SaveStream, SlotNamesAndVersionNumbers)
{
    // save_dir will point at an array on this test's stack, so the old pointer has to be put back
    // before the test returns.
    char *old_dir = save_dir;
    char folder[] = "/some/saves/";
    save_dir = folder;
    // Page 0 adds no digit of its own: slot 7 gives karnsav7 there, but karnsav157 on page 15.
    const struct
    {
        int32_t page, slot;
        const char *name;
    } names[] = {
        {0, 0, "/some/saves/karnsav0.sav"},
        {0, 7, "/some/saves/karnsav7.sav"},
        {2, 3, "/some/saves/karnsav23.sav"},
        {15, 7, "/some/saves/karnsav157.sav"},
    };
    const int32_t old_page = save_page;
    for (const auto &n : names)
    {
        save_page = n.page;
        EXPECT_STREQ(P_SaveGameName(n.slot), n.name);
    }
    save_page = old_page;
    save_dir = old_dir;

    const int32_t old_version = game_version;
    // The number does not simply rise with the version: version_1_2 and version_1_5 share 109 with
    // version_1_9.
    const struct
    {
        int32_t version, number;
    } versions[] = {
        {version_1_2, 109}, {version_1_5, 109}, {version_1_666, 106},
        {version_1_7, 107}, {version_1_8, 108}, {version_1_9, 109},
    };
    for (const auto &v : versions)
    {
        game_version = v.version;
        EXPECT_EQ(P_SaveGameVersion(), v.number) << v.version;
    }
    game_version = old_version;
}

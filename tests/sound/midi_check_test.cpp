// The check every MIDI song passes before a player library gets it: damaged
// songs are refused quietly with a reason, sound ones come back written anew
// in a form every reader agrees on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "sound/midi_file.h"
#include "support/fresh_process.h"
#include "support/music_builder.h"

using fixture::Bytes;

namespace {

// The checked copy, or empty with the reason.
Bytes Check(const Bytes &song, std::string *reason = nullptr)
{
    char why[160];
    size_t length = 0;
    uint8_t *checked = MIDI_CheckSong(song.data(), song.size(), &length, why, sizeof(why));
    if (reason != nullptr)
        *reason = why;
    if (checked == nullptr)
        return {};
    Bytes out(checked, checked + length);
    free(checked);
    return out;
}

}  // namespace

TEST(MidiCheck, RefusesDamagedSongsQuietlyWithTheReason)
{
    fixture::EnsureZone();
    for (const fixture::DamagedMidiSong &c : fixture::DamagedMidiSongs())
    {
        SCOPED_TRACE(c.what);
        std::string reason;
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        const Bytes checked = Check(c.data, &reason);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(checked.empty());
        EXPECT_EQ(reason, c.reason);
        // The reader alone refuses exactly the ones it should; the others
        // it reads (as the OPL module plays them), with its own messages on.
        testing::internal::CaptureStderr();
        MidiFile *file = MIDI_LoadFile(c.data.data(), c.data.size());
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(file == nullptr, c.reader_refuses);
        MIDI_FreeFile(file);
    }
}

// The reader keeps its messages when it is used on its own after a check.
TEST(MidiCheck, ReaderStillReportsAfterAQuietCheck)
{
    fixture::EnsureZone();
    const Bytes junk = fixture::MidiSong({{0x00, 0xF4, 0x00}});
    EXPECT_TRUE(Check(junk).empty());
    testing::internal::CaptureStderr();
    EXPECT_EQ(MIDI_LoadFile(junk.data(), junk.size()), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ReadEvent: Unknown MIDI event type: 0xf4\n");
}

struct RewriteCase
{
    const char *what;
    Bytes song;
    Bytes expected;
};

TEST(MidiCheck, WritesSoundSongsAnew)
{
    fixture::EnsureZone();
    const Bytes note_off_by_running_status = {0x00, 0x90, 0x40, 0x40, 0x60, 0x40, 0x00, 0x00, 0xFF, 0x2F, 0x00};
    Bytes padded_last = fixture::MidiSong({{0x00, 0x90, 0x40, 0x40, 0x60, 0x80, 0x40, 0x00, 0x00, 0xFF, 0x2F,
                                            0x00, 0xAA, 0xBB}},
                                          0, 96);
    Bytes ignored_after = fixture::ShortMidiSong();
    ignored_after.insert(ignored_after.end(), {'j', 'u', 'n', 'k'});
    const RewriteCase cases[] = {
        // Half a second at 96 ticks a beat and the default tempo: unchanged.
        {"a sound song", fixture::ShortMidiSong(), fixture::ShortMidiSong()},
        {"bytes after the last track", ignored_after, fixture::ShortMidiSong()},
        {"running status written out", fixture::MidiSong({note_off_by_running_status}, 0, 96),
         fixture::MidiSong({{0x00, 0x90, 0x40, 0x40, 0x60, 0x90, 0x40, 0x00, 0x00, 0xFF, 0x2F, 0x00}}, 0, 96)},
        {"last track longer than its events", padded_last,
         fixture::MidiSong({{0x00, 0x90, 0x40, 0x40, 0x60, 0x80, 0x40, 0x00, 0x00, 0xFF, 0x2F, 0x00}}, 0, 96)},
        {"end event with data", fixture::MidiSong({{0x00, 0xC0, 0x01, 0x60, 0xFF, 0x2F, 0x01, 0x09}}, 0, 96),
         fixture::MidiSong({{0x00, 0xC0, 0x01, 0x60, 0xFF, 0x2F, 0x00}}, 0, 96)},
        // An empty song lasts a tenth of a second: 100000 us x 96 / 500000
        // is 19.2 ticks, so the end event comes 20 ticks in.
        {"empty song", fixture::MidiSong({{0x00, 0xFF, 0x2F, 0x00}}, 0, 96),
         fixture::MidiSong({{0x14, 0xFF, 0x2F, 0x00}}, 0, 96)},
        // At 1000 us a beat and 100 ticks a beat a tenth of a second is
        // 10000 ticks: 0xCE 0x10.
        {"empty fast song",
         fixture::MidiSong({{0x00, 0xFF, 0x51, 0x03, 0x00, 0x03, 0xE8, 0x00, 0xFF, 0x2F, 0x00}}, 0, 100),
         fixture::MidiSong({{0x00, 0xFF, 0x51, 0x03, 0x00, 0x03, 0xE8, 0xCE, 0x10, 0xFF, 0x2F, 0x00}}, 0, 100)},
        // Two tracks: the one that ends last (the second, 10 ticks) gets the
        // rest of the tenth of a second: 20 - 10 = 10 more ticks.
        {"short song of two tracks",
         fixture::MidiSong({{0x00, 0xFF, 0x2F, 0x00}, {0x0A, 0xFF, 0x2F, 0x00}}, 1, 96),
         fixture::MidiSong({{0x00, 0xFF, 0x2F, 0x00}, {0x14, 0xFF, 0x2F, 0x00}}, 1, 96)},
        // Tempo changes whose lengths are not whole microseconds: at 9216
        // ticks a beat the song lasts (47 x 500000 + 22 x 4849664 +
        // 22 x 3080192 + 24 x 2 + 74 x 10) / 9216 us, and the tenth of a
        // second it lacks is exactly 72364238 more ticks at the last tempo
        // of 10 us a beat, no more: 74 + 72364238 = 72364312 is 0xA2 0xC0
        // 0xE2 0x18. Checked again, it is long enough as it is.
        {"short song of odd tempos",
         fixture::MidiSong({{0x2F, 0xFF, 0x51, 0x03, 0x4A, 0x00, 0x00, 0x16, 0xFF, 0x51, 0x03, 0x2F, 0x00, 0x00,
                             0x16, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x02, 0x18, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x0A,
                             0x4A, 0xFF, 0x2F, 0x00}},
                           0, 9216),
         fixture::MidiSong({{0x2F, 0xFF, 0x51, 0x03, 0x4A, 0x00, 0x00, 0x16, 0xFF, 0x51, 0x03, 0x2F, 0x00, 0x00,
                             0x16, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x02, 0x18, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x0A,
                             0xA2, 0xC0, 0xE2, 0x18, 0xFF, 0x2F, 0x00}},
                           0, 9216)},
        {"SysEx and meta events kept",
         fixture::MidiSong({{0x00, 0xF0, 0x02, 0x7E, 0xF7, 0x00, 0xFF, 0x03, 0x01, 'x', 0x60, 0xFF, 0x2F, 0x00}}, 0,
                           96),
         fixture::MidiSong({{0x00, 0xF0, 0x02, 0x7E, 0xF7, 0x00, 0xFF, 0x03, 0x01, 'x', 0x60, 0xFF, 0x2F, 0x00}}, 0,
                           96)},
    };
    for (const RewriteCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string reason;
        const Bytes checked = Check(c.song, &reason);
        EXPECT_EQ(reason, "");
        EXPECT_EQ(checked, c.expected);
        // What was written passes the check unchanged.
        EXPECT_EQ(Check(checked), checked);
    }
}

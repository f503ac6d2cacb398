// The second game's sound control in the test process, driven through a
// recording sound-effect module and music module: which starts get a
// channel, at which volume, separation and priority, which channel is taken
// over, how the update follows the listener, and which lump each song plays.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "config/system_variables.h"
#include "config/game_variables.h"
#include "engine/play/random.h"
#include "engine/render/view_frame.h"
#include "sound/sound.h"
#include "support/music_builder.h"
#include "support/recording_sound.h"
#include "velmora/flow/game_main.h"
#include "velmora/flow/main_loop.h"
#include "velmora/flow/sound_control.h"
#include "velmora/play/level_fixture.h"
#include "velmora/play/map_object.h"
#include "velmora/play/player.h"
#include "velmora/play/sound_table.h"
#include "velmora/play/specials.h"

namespace {

constexpr fixed_t U = 0x10000;

// The recording modules' record, by the names the cases use.
using Started = fixture::RecordedStart;
std::vector<Started> &starts = fixture::sound_record.starts;
std::vector<int> &stops = fixture::sound_record.stops;
using Updated = fixture::RecordedUpdate;
std::vector<Updated> &updates = fixture::sound_record.updates;
std::map<int, bool> &playing = fixture::sound_record.playing;
int &next_handle = fixture::sound_record.next_handle;
std::vector<std::string> &registered = fixture::sound_record.registered;
int &songs_played = fixture::sound_record.songs_played;
int &songs_stopped = fixture::sound_record.songs_stopped;
const SoundModule &recording_module = fixture::recording_sound_module;
const MusicModule &recording_music = fixture::recording_music_module;

// The listener's body at the origin facing east, the monsters around it.
MapObject listener_body;
Player listener_player;
MapObject monsters[8];

MapObject *At(int index, int x, int y, int z = 0)
{
    MapObject &mo = monsters[index];
    mo = MapObject{};
    mo.x = x * U;
    mo.y = y * U;
    mo.z = z * U;
    return &mo;
}

struct SoundGuard
{
    SoundGuard()
    {
        static const fixture::WadBuilder *sounds = [] {
            auto *wad = new fixture::WadBuilder(fixture::VelmoraLevelArchive());
            fixture::AddVelmoraSoundLumps(*wad);
            return wad;
        }();
        fixture::AddVelmoraArchive(*sounds);
        saved_sound = sound_module;
        saved_music = music_module;
        saved_active = active_music_module;
        saved_system = system_variables;
        saved_sfx_volume = sfx_volume;
        fixture::sound_record.table = sound_table;
        sound_module = &recording_module;
        music_module = &recording_music;
        active_music_module = nullptr;
        sfx_volume = 15;
        system_variables.snd_channels = 8;
        system_variables.snd_monosfx = 0;
        system_variables.gp_flip_levels = 0;
        system_variables.aud_z_axis_sfx = 0;
        system_variables.snd_remaster_ost = 0;
        S_LoadSoundCurve();
        S_ClearChannels();
        S_StopSong();
        spectator_mode = 0;
        console_player = display_player = 0;
        listener_body = MapObject{};
        listener_body.player = &listener_player;
        saved_object = players[0].object;
        players[0].object = &listener_body;
        view_angle = 0;
        for (int i = 1; i < NUMSFX; ++i)
            sound_table[i].usefulness = -1;
        starts.clear();
        stops.clear();
        updates.clear();
        playing.clear();
        next_handle = 0;
        registered.clear();
    }
    ~SoundGuard()
    {
        S_ClearChannels();
        S_StopSong();
        for (int i = 1; i < NUMSFX; ++i)
            sound_table[i].lumpnum = 0;
        players[0].object = saved_object;
        sound_module = saved_sound;
        music_module = saved_music;
        active_music_module = saved_active;
        system_variables = saved_system;
        sfx_volume = saved_sfx_volume;
        S_LoadSoundCurve();
        remix_music_present = classic_music_present = 0;
    }
    const SoundModule *saved_sound;
    const MusicModule *saved_music, *saved_active;
    SystemVariables saved_system;
    int32_t saved_sfx_volume;
    MapObject *saved_object;
};

}  // namespace

// Single starts from an empty table: the curve of the fixture (byte i is
// 200 - i / 8) at effects volume 15 gives 15 x byte / 16, at most 127; the
// priority is 32 x (10 - distance / 160) for "gldhit".
TEST(VelmoraSoundControl, VolumeSeparationAndPriorityOfSingleStarts)
{
    struct Case
    {
        const char *what;
        int x, y, z;
        int mono, flip, z_axis;
        uint32_t view;
        bool started;
        int volume, separation, priority;
    };
    const Case cases[] = {
        {"ahead at 800", 800, 0, 0, 0, 0, 0, 0, true, 93, 128, 160},
        {"600 east and 400 north is 800 away", 600, 400, 0, 0, 0, 0, 0, true, 93, 82, 160},
        {"left at 1595: the curve's last entries", -10, 1590, 0, 0, 0, 0, 0, true, 0, 0, 32},
        {"ahead at 1599: the curve's last entry", 1599, 0, 0, 0, 0, 0, 0, true, 0, 128, 32},
        {"1600 away is not started", 1600, 0, 0, 0, 0, 0, 0, false, 0, 0, 0},
        {"right at 400", 0, -400, 0, 0, 0, 0, 0, true, 127, 254, 256},
        {"left with flipped levels is heard right", 0, 400, 0, 0, 1, 0, 0, true, 127, 254, 256},
        {"left in mono", 0, 400, 0, 1, 0, 0, 0, true, 127, 128, 256},
        {"behind", -1000, -10, 0, 0, 0, 0, 0, true, 70, 128, 128},
        {"above, the z axis off: distance 0", 0, 0, 1000, 0, 0, 0, 0, true, 127, 128, 320},
        {"above, the z axis on: distance 1000", 0, 0, 1000, 0, 0, 1, 0, true, 70, 128, 128},
        {"angle byte 95", 800, 0, 0, 0, 0, 0, uint32_t(-(95 << 24)), true, 93, 0, 160},
        {"angle byte 96", 800, 0, 0, 0, 0, 0, uint32_t(-(96 << 24)), true, 93, 64, 160},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        SoundGuard guard;
        system_variables.snd_monosfx = c.mono;
        system_variables.gp_flip_levels = c.flip;
        system_variables.aud_z_axis_sfx = c.z_axis;
        view_angle = c.view;
        S_StartObjectSound(At(0, c.x, c.y, c.z), sfx_gldhit);
        if (!c.started)
        {
            EXPECT_TRUE(starts.empty());
            EXPECT_EQ(channels[0].origin, nullptr);
            continue;
        }
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].sound, sfx_gldhit);
        EXPECT_EQ(starts[0].channel, 0);
        EXPECT_EQ(starts[0].volume, c.volume);
        EXPECT_EQ(starts[0].separation, c.separation);
        EXPECT_EQ(channels[0].priority, c.priority);
        EXPECT_EQ(channels[0].origin, &monsters[0]);
        EXPECT_EQ(channels[0].sound, sfx_gldhit);
        EXPECT_EQ(sound_table[sfx_gldhit].usefulness, 1);
    }
}

// The pitch: the sound index advances by 2 and the variation is the first
// byte's low 3 bits less the second's.
TEST(VelmoraSoundControl, PitchComesFromTheSoundIndex)
{
    SoundGuard guard;
    sound_random_index = 10;
    S_StartObjectSound(nullptr, sfx_itemup);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].pitch, 127 + (random_table[11] & 7) - (random_table[12] & 7));
    EXPECT_EQ(sound_random_index, 12);
    EXPECT_EQ(starts[0].volume, 127) << "at the listener";
    EXPECT_EQ(starts[0].separation, 128);
}

// A table of starts on three channels: limits, the monster's cut-off, the
// player's several sounds, the steal walk and a refusal.
TEST(VelmoraSoundControl, ChannelChoiceOfATableOfStarts)
{
    SoundGuard guard;
    system_variables.snd_channels = 3;
    MapObject *a = At(0, 100, 0), *b = At(1, 800, 0), *c = At(2, 0, 1599), *d = At(3, 1600, 0),
              *e = At(4, 1200, 0);
    struct Row
    {
        const char *what;
        void *origin;
        int32_t sound;
        // The table afterwards: each channel's origin and sound (null: free).
        void *origins[3];
        int32_t sounds[3];
        int32_t priorities[3];
    };
    const Row rows[] = {
        {"a's sight sound on the first channel", a, sfx_impsit, {a, nullptr, nullptr}, {sfx_impsit, 0, 0}, {320, 0, 0}},
        {"b's hit on the next", b, sfx_gldhit, {a, b, nullptr}, {sfx_impsit, sfx_gldhit, 0}, {320, 160, 0}},
        {"c's hit at 1599", c, sfx_gldhit, {a, b, c}, {sfx_impsit, sfx_gldhit, sfx_gldhit}, {320, 160, 32}},
        {"d at 1600 is not heard", d, sfx_gldhit, {a, b, c}, {sfx_impsit, sfx_gldhit, sfx_gldhit}, {320, 160, 32}},
        // Two hits play: the weakest (c's) gives way; a's new sound cuts off
        // its sight sound and takes that channel.
        {"a's hit", a, sfx_gldhit, {a, b, nullptr}, {sfx_gldhit, sfx_gldhit, 0}, {320, 160, 0}},
        {"the player's pain", &listener_body, sfx_plrpai, {a, b, &listener_body},
         {sfx_gldhit, sfx_gldhit, sfx_plrpai}, {320, 160, 320}},
        // No channel free: the walk from the steal position + 1 takes b's.
        {"the player's death keeps the pain", &listener_body, sfx_plrdth, {a, &listener_body, &listener_body},
         {sfx_gldhit, sfx_plrdth, sfx_plrpai}, {320, 800, 320}},
        {"e's hit at 1200 outranks none", e, sfx_gldhit, {a, &listener_body, &listener_body},
         {sfx_gldhit, sfx_plrdth, sfx_plrpai}, {320, 800, 320}},
    };
    size_t started_before = 0;
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.what);
        S_StartObjectSound(row.origin, row.sound);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(channels[i].origin, row.origins[i]) << i;
            if (row.origins[i] != nullptr)
            {
                EXPECT_EQ(channels[i].sound, row.sounds[i]) << i;
                EXPECT_EQ(channels[i].priority, row.priorities[i]) << i;
            }
        }
        started_before = starts.size();
    }
    EXPECT_EQ(started_before, 6u) << "d's and e's sounds never reached the module";
    // The taken-over channels' sounds were stopped: c's hit (handle 2), a's
    // sight sound (0) and b's hit (1).
    EXPECT_EQ(stops, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(steal_position, 2);
}

TEST(VelmoraSoundControl, AmbientClassAndLimits)
{
    SoundGuard guard;
    // amb11's limit is 0: it never plays.
    S_StartObjectSound(nullptr, sfx_amb11);
    EXPECT_TRUE(starts.empty());
    // One ambient-class sound at a time: an equal priority is refused, a
    // higher one takes the ambient channel and the old one plays on.
    S_StartObjectSound(At(0, 10, 0), sfx_amb1);
    EXPECT_EQ(ambient_channel, 0);
    S_StartObjectSound(At(1, 10, 0), sfx_amb2);
    EXPECT_EQ(starts.size(), 1u) << "amb2 has amb1's priority";
    S_StartObjectSound(At(2, 10, 0), sfx_wind);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(ambient_channel, 1);
    EXPECT_EQ(channels[0].sound, sfx_amb1) << "the old one plays on";

    // The ambient player's sound: the first free channel, volume
    // (15 + 1) x 40 / 16, centred, priority 1, origin the listener.
    ambient_volume = 40;
    S_StartAmbientSound(sfx_amb3);
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[2].channel, 2);
    EXPECT_EQ(starts[2].volume, 40);
    EXPECT_EQ(starts[2].separation, 128);
    EXPECT_EQ(channels[2].priority, 1);
    EXPECT_EQ(channels[2].origin, &listener_body);
    EXPECT_EQ(ambient_channel, 1) << "the ambient player never takes the ambient channel";
    ambient_volume = 200;
    S_StartAmbientSound(sfx_amb4);
    EXPECT_EQ(starts.back().volume, 127);
    ambient_volume = 0;
    S_StartAmbientSound(sfx_amb4);
    EXPECT_EQ(starts.size(), 4u);
}

TEST(VelmoraSoundControl, UpdateFollowsTheListener)
{
    SoundGuard guard;
    MapObject *near = At(0, 800, 0), *far = At(1, 1000, 0), *done = At(2, 10, 0);
    S_StartObjectSound(near, sfx_gldhit);
    S_StartObjectSound(far, sfx_impsit);
    S_StartObjectSound(done, sfx_mumsit);
    S_StartObjectSound(nullptr, sfx_itemup);
    playing[2] = false;  // the module finished the third
    far->x = 1600 * U;   // the second walked out of hearing
    near->y = 400 * U;   // the first is now 800 + 200 away, ahead and left
    S_UpdateSounds(&listener_body);
    EXPECT_EQ(channels[2].origin, nullptr) << "finished";
    EXPECT_EQ(sound_table[sfx_mumsit].usefulness, 0);
    EXPECT_EQ(channels[1].origin, nullptr) << "out of hearing";
    EXPECT_EQ(stops, (std::vector<int>{1}));
    // Only the first is moved (the listener's own sound is not): distance
    // 1000, volume 15 x 75 / 16, priority (10 - 1000 / 256) x 32.
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].handle, 0);
    EXPECT_EQ(updates[0].volume, 70);
    EXPECT_LT(updates[0].separation, 128);
    EXPECT_EQ(channels[0].priority, 7 * 32);
    EXPECT_EQ(channels[3].origin, &listener_body);
}

TEST(VelmoraSoundControl, RemovedObjectsAndLevelsStopTheirSounds)
{
    SoundGuard guard;
    MapObject *a = At(0, 10, 0);
    S_StartObjectSound(a, sfx_gntful);
    S_StartObjectSound(a, sfx_gntful);  // no limit, but a monster's second cuts off its first
    EXPECT_EQ(stops, (std::vector<int>{0}));
    S_StartObjectSound(&listener_body, sfx_plrpai);
    S_StopObjectSound(a);
    EXPECT_EQ(channels[0].origin, nullptr);
    EXPECT_EQ(channels[1].origin, &listener_body);
    S_StopAllChannels();
    for (const Channel &channel : channels)
        EXPECT_EQ(channel.origin, nullptr);
    EXPECT_EQ(stops, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(ambient_channel, -1);
    // Effects volume 0: nothing starts.
    sfx_volume = 0;
    S_StartObjectSound(a, sfx_gldhit);
    EXPECT_EQ(starts.size(), 3u);
}

// Each level's song: songs 0 to 47 by episode and map, the alternative lump
// when a data file carries it, the remixed and classic sets when chosen and
// loaded.
TEST(VelmoraSoundControl, EachLevelPlaysItsSong)
{
    SoundGuard guard;
    fixture::WadBuilder songs(false);
    const std::vector<std::string> names = {"MUS_E1M1", "MUS_E1M4", "MUS_E1M6", "MUS_E2M5", "MUS_E3M1",
                                            "MUS_E2M6", "MUS_E5M9", "MUS_TITL", "H_DARK",   "O_DARK",
                                            "H_OPEN",   "H_INTER"};
    for (const std::string &name : names)
    {
        fixture::Bytes data = {'M', 'U', 'S', 0x1A};
        data.insert(data.end(), name.begin(), name.end());
        songs.Add(name, data);
    }
    fixture::AddVelmoraArchive(songs);
    struct Case
    {
        int episode, map, ost, remix, classic;
        const char *lump;
    };
    const Case cases[] = {
        {1, 1, 0, 0, 0, "MUS_E1M1"},
        {1, 4, 0, 0, 0, "MUS_E1M4"},
        {2, 5, 0, 0, 0, "MUS_E2M5"},  // the alternative is there
        {3, 1, 0, 0, 0, "MUS_E3M1"},
        {3, 4, 0, 0, 0, "MUS_E1M6"},  // the alternative MUS_E3M4 is not
        {4, 6, 0, 0, 0, "MUS_E1M1"},
        {5, 5, 0, 0, 0, "MUS_E1M4"},
        {5, 6, 0, 0, 0, "MUS_E2M6"},
        {5, 9, 0, 0, 0, "MUS_E5M9"},
        {6, 3, 0, 0, 0, "MUS_E1M6"},
        {1, 1, 1, 1, 0, "H_DARK"},
        {1, 1, 1, 0, 1, "MUS_E1M1"},  // the remix set is not loaded
        {1, 1, 2, 0, 1, "O_DARK"},
        {4, 6, 1, 1, 0, "H_DARK"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.episode) + " " + std::to_string(c.map));
        system_variables.snd_remaster_ost = c.ost;
        remix_music_present = c.remix;
        classic_music_present = c.classic;
        registered.clear();
        const int played = songs_played;
        S_StartSong((c.episode - 1) * 9 + c.map - 1, true);
        ASSERT_EQ(registered.size(), 1u);
        EXPECT_EQ(registered[0], c.lump);
        EXPECT_EQ(songs_played, played + 1);
        EXPECT_EQ(current_song, (c.episode - 1) * 9 + c.map - 1);
        S_StopSong();
        EXPECT_EQ(current_song, -1);
    }
    // The current song is not started again; the title plays once.
    system_variables.snd_remaster_ost = 0;
    S_StartSong(TITLE_SONG_NUMBER, false);
    S_StartSong(TITLE_SONG_NUMBER, false);
    EXPECT_EQ(registered.back(), "MUS_TITL");
    EXPECT_EQ(current_song_looping, 0);
    const int stopped = songs_stopped;
    S_StartSong(NUMSONGS, true);
    EXPECT_EQ(songs_stopped, stopped + 1) << "a song number beyond the table stops the music";
    EXPECT_EQ(current_song, -1);
    for (const std::string &name : names)
        fixture::HideLumps(name.c_str());
}

// With drawing suppressed (-nodraw) or a demo warp pending no song starts,
// unless a playback is being skipped ahead to its next level.
TEST(VelmoraSoundControl, ASkipToTheNextLevelStartsItsSong)
{
    SoundGuard guard;
    fixture::WadBuilder songs(false);
    songs.Add("MUS_E1M2", fixture::Bytes{'M', 'U', 'S', 0x1A});
    fixture::AddVelmoraArchive(songs);
    const int32_t saved_no_draw = no_draw_option, saved_warp = DemoWarpTarget;
    struct Case
    {
        int32_t no_draw, warp, skip;
        bool plays;
    } const cases[] = {{1, 0, 0, false}, {0, 3, 0, false}, {1, 0, 1, true}, {0, 3, 1, true}, {0, 0, 0, true}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.no_draw) + " " + std::to_string(c.warp) + " " + std::to_string(c.skip));
        no_draw_option = c.no_draw;
        DemoWarpTarget = c.warp;
        demo_skip_request = c.skip;
        S_StartSong(1, true);
        EXPECT_EQ(current_song, c.plays ? 1 : -1);
        S_StopSong();
    }
    no_draw_option = saved_no_draw;
    DemoWarpTarget = saved_warp;
    demo_skip_request = 0;
}

// The third game's sound layer and sound sequences in the test process,
// driven through a recording sound-effect module and music module: which
// starts get a channel at which volume, separation, pitch and priority,
// which channel is taken, what SNDINFO changes, which lump each song plays,
// and what every sequence command compiles to and does update by update.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "config/game_variables.h"
#include "config/system_variables.h"
#include "engine/play/random.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/flow/map_info.h"
#include "sarvo/flow/sound_layer.h"
#include "sarvo/flow/sound_sequences.h"
#include "sarvo/play/map_object.h"
#include "sarvo/render/renderer_services.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/script_fixture.h"
#include "sound/sound.h"
#include "support/level_snapshot.h"
#include "support/recording_sound.h"

namespace {

constexpr fixed_t U = 0x10000;

// The recording modules' record, by the names the cases use.
using Started = fixture::RecordedStart;
std::vector<Started> &starts = fixture::sound_record.starts;
std::vector<int> &stops = fixture::sound_record.stops;
int &pauses = fixture::sound_record.pauses;
int &resumes = fixture::sound_record.resumes;
std::map<int, bool> &playing = fixture::sound_record.playing;
int &next_handle = fixture::sound_record.next_handle;
std::vector<std::string> &registered = fixture::sound_record.registered;
const SoundModule &recording_module = fixture::recording_sound_module;
const MusicModule &recording_music = fixture::recording_music_module;

// A MUS-marked song whose bytes name it.
std::string Song(const std::string &name)
{
    return std::string("MUS\x1a", 4) + name;
}

// The curve: byte i is 127 - i / 16, for distances 0 to 2024.
std::string Curve()
{
    std::string curve(2025, '\0');
    for (int i = 0; i < 2025; ++i)
        curve[size_t(i)] = char(127 - i / 16);
    return curve;
}

MapObject listener_body;
MapObject things[12];

MapObject *At(int index, int x, int y)
{
    MapObject &mo = things[index];
    mo = MapObject{};
    mo.thinker.function = P_MobjThinker;
    mo.x = x * U;
    mo.y = y * U;
    return &mo;
}

// The archive these tests' sound start-up reads: the curve and the songs.
// A test that starts the sound module again loads them first, since a test
// before it may have left another archive (and another curve) loaded.
void AddSoundLumps()
{
    fixture::AddScriptLumps({{"SNDCURVE", Curve()}, {"SONGA", Song("SONGA")}, {"SONGB", Song("SONGB")},
                             {"Wutzitr", Song("Wutzitr")}, {"R_JACH", Song("R_JACH")}, {"Jachr", Song("Jachr")}});
}

struct SoundGuard
{
    SoundGuard()
    {
        static bool once = [] {
            AddSoundLumps();
            sound_module = nullptr;
            P_InitMapMusicInfo();
            S_Init();
            return true;
        }();
        (void)once;
        saved_system = system_variables;
        fixture::sound_record.table = S_sfx;
        sound_module = &recording_module;
        music_module = &recording_music;
        active_music_module = nullptr;
        system_variables.snd_channels = 8;
        system_variables.snd_monosfx = 0;
        system_variables.gp_flip_levels = 0;
        system_variables.aud_z_axis_sfx = 0;
        system_variables.snd_remaster_ost = 0;
        sound_volume = 15;
        sound_muted = 0;
        paused = 0;
        S_StopAllChannels();
        SN_StopAllSequences();
        channel_rotor = 0;
        M_ClearRandom();
        listener_body = MapObject{};
        listener_body.thinker.function = P_MobjThinker;
        listener_body.player = &players[0];
        displayplayer = 0;
        saved_object = players[0].mo;
        players[0].mo = &listener_body;
        view_angle = 0;
        for (SfxInfo &row : S_sfx)
            row.usefulness = -1;
        starts.clear();
        stops.clear();
        playing.clear();
        next_handle = 0;
        registered.clear();
        pauses = resumes = 0;
    }
    ~SoundGuard()
    {
        SN_StopAllSequences();
        S_StopAllChannels();
        S_StartSong(-2);  // out of range: record 0's song, DEFSONG: stops the music
        current_song_map = -1;
        players[0].mo = saved_object;
        sound_module = nullptr;
        music_module = nullptr;
        active_music_module = nullptr;
        system_variables = saved_system;
        remixMusicPresent = origMusicPresent = 0;
        sound_muted = 0;
    }
    SystemVariables saved_system;
    MapObject *saved_object;
};

}  // namespace

// Volume (curve byte x 15 x volume x 8 >> 14, from the curve 127 - d / 16),
// separation (near 0 left, 128 ahead or behind, 254 right) and priority
// (base x (10 - d / 202)) of single starts of Switch1 (priority 32).
TEST(SarvoSoundLayer, VolumeSeparationAndPriorityOfSingleStarts)
{
    struct Case
    {
        const char *what;
        int x, y;
        int volume_in;
        int mono, flip;
        bool started;
        int volume, separation, priority;
    };
    const Case cases[] = {
        {"at the listener", 0, 0, 127, 0, 0, true, 118, 128, 320},
        {"ahead at 1000", 1000, 0, 127, 0, 0, true, 60, 128, 192},
        {"600 east and 400 north is 800 away", 600, 400, 127, 0, 0, true, 71, 82, 224},
        // Due north comes out of the angle table a hair under a quarter turn:
        // angle byte 63, 2 x 63 - 128 = -2, heard at 2.
        {"left at 400", 0, 400, 127, 0, 0, true, 94, 2, 288},
        {"right at 400", 0, -400, 127, 0, 0, true, 94, 254, 288},
        {"left with flipped levels is heard right", 0, 400, 127, 0, 1, true, 94, 254, 288},
        {"left in mono", 0, 400, 127, 1, 0, true, 94, 128, 288},
        {"at 2024: plays, very faint", 2024, 0, 127, 0, 0, true, 0, 128, 0},
        {"at 2025: not started", 2025, 0, 127, 0, 0, false, 0, 0, 0},
        {"half volume at the listener", 0, 0, 63, 0, 0, true, 58, 128, 320},
        {"volume 0: not started", 0, 0, 0, 0, 0, false, 0, 0, 0},
    };
    for (const Case &c : cases)
    {
        SoundGuard guard;
        system_variables.snd_monosfx = c.mono;
        system_variables.gp_flip_levels = c.flip;
        MapObject *origin = c.x == 0 && c.y == 0 ? nullptr : At(0, c.x, c.y);
        S_StartSoundAtVolume(origin, sfx_Switch1, c.volume_in);
        ASSERT_EQ(starts.size(), c.started ? 1u : 0u) << c.what;
        if (!c.started)
            continue;
        EXPECT_EQ(starts[0].volume, c.volume) << c.what;
        EXPECT_EQ(starts[0].separation, c.separation) << c.what;
        EXPECT_EQ(Channel[0].priority, c.priority) << c.what;
        EXPECT_EQ(Channel[0].volume, c.volume_in) << c.what;
    }
}

// Every priority class at distance 0 (priority x 10), and the pitch: fixed
// 127 without variation, else 127 + (table[1] & 7) - (table[2] & 7) of the
// random table 0, 8, 109, ... = 122 for the first start after a reset.
TEST(SarvoSoundLayer, BasePrioritiesAndPitch)
{
    struct Case
    {
        int32_t sound;
        int32_t priority;
        int32_t pitch;
    };
    const Case cases[] = {
        {sfx_Wind, 10, 122},          {sfx_Ambient15, 10, 122},       {sfx_FlyBuzz, 200, 122},
        {sfx_ThunderCrash, 300, 122}, {sfx_DoorOpen, 360, 122},       {sfx_PlatformStop, 400, 122},
        {sfx_DragonSight, 640, 122},  {sfx_FighterPunchMiss, 800, 122}, {sfx_KoraxStep, 1280, 122},
        {sfx_Teleport, 2560, 122},    {sfx_Chat, 5120, 122},          {sfx_Switch1, 320, 122},
        {sfx_BellRing, 320, 127},     {sfx_PickupWeapon, 360, 127},   {sfx_PlayerMagePain, 2560, 127},
    };
    for (const Case &c : cases)
    {
        SoundGuard guard;
        S_StartSoundAtVolume(nullptr, c.sound, 127);
        ASSERT_EQ(starts.size(), 1u) << c.sound;
        EXPECT_EQ(Channel[0].priority, c.priority) << S_sfx[c.sound].tag_name;
        EXPECT_EQ(starts[0].pitch, c.pitch) << S_sfx[c.sound].tag_name;
    }
}

// A monster's second sound takes its first one's channel; a player's body
// keeps both.
TEST(SarvoSoundLayer, OneSoundPerMonsterSeveralPerPlayer)
{
    SoundGuard guard;
    MapObject *monster = At(0, 100, 0);
    S_StartSoundAtVolume(At(1, 50, 0), sfx_Drip, 127);
    S_StartSoundAtVolume(monster, sfx_SerpentSight, 127);
    S_StartSoundAtVolume(monster, sfx_SerpentPain, 127);
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[1].channel, 1);
    EXPECT_EQ(starts[2].channel, 1);
    EXPECT_EQ(stops, std::vector<int>({1}));
    EXPECT_EQ(S_SoundIsPlaying(monster, sfx_SerpentPain), 1);
    EXPECT_EQ(S_SoundIsPlaying(monster, sfx_SerpentSight), 0);

    S_StartSoundAtVolume(&listener_body, sfx_PlayerFighterPain, 127);
    S_StartSoundAtVolume(&listener_body, sfx_PlayerFighterGrunt, 127);
    ASSERT_EQ(starts.size(), 5u);
    EXPECT_EQ(starts[3].channel, 2);
    EXPECT_EQ(starts[4].channel, 3);
    EXPECT_EQ(stops.size(), 1u);
    EXPECT_EQ(S_SoundIsPlaying(&listener_body, sfx_PlayerFighterPain), 1);
    EXPECT_EQ(S_SoundIsPlaying(&listener_body, sfx_PlayerFighterGrunt), 1);
}

// Eight busy channels at the listener: 2560 each (player deaths) but channel
// 5 at 5120 (a voice). Each full start first turns the rotor on by one, then
// takes the first channel from there whose priority it equals or exceeds.
TEST(SarvoSoundLayer, StealingByPriorityFromTheRotor)
{
    SoundGuard guard;
    for (int i = 0; i < 8; ++i)
        S_StartSoundAtVolume(At(i, 0, 0), i == 5 ? sfx_KoraxVoiceGreetings : sfx_PlayerFighterNormalDeath, 127);
    ASSERT_EQ(starts.size(), 8u);
    struct Case
    {
        const char *what;
        int32_t sound;
        int origin;
        int channel;  // -1 dropped
        int rotor_after;
    };
    const Case cases[] = {
        {"priority 32 x 10 is dropped", sfx_Switch1, 8, -1, 1},
        {"a death sound takes channel 2", sfx_PlayerClericNormalDeath, 9, 2, 2},
        {"the next one channel 3", sfx_PlayerMageNormalDeath, 10, 3, 3},
        {"then channel 4", sfx_PlayerFighterBurnDeath, 11, 4, 4},
        {"the voice on 5 is passed over for 6", sfx_PlayerClericBurnDeath, 8, 6, 5},
    };
    for (const Case &c : cases)
    {
        const size_t before = starts.size();
        S_StartSoundAtVolume(At(c.origin, 0, 0), c.sound, 127);
        EXPECT_EQ(channel_rotor, c.rotor_after) << c.what;
        if (c.channel < 0)
        {
            EXPECT_EQ(starts.size(), before) << c.what;
            continue;
        }
        ASSERT_EQ(starts.size(), before + 1) << c.what;
        EXPECT_EQ(starts.back().channel, c.channel) << c.what;
        EXPECT_EQ(Channel[c.channel].sound, c.sound) << c.what;
        // The taken channel's sound was stopped.
        EXPECT_EQ(stops.back(), c.channel) << c.what;
    }
}

TEST(SarvoSoundLayer, TheUpdateFollowsTheListenerAndFreesEndedSounds)
{
    SoundGuard guard;
    MapObject *monster = At(0, 1000, 0);
    S_StartSoundAtVolume(monster, sfx_Switch1, 127);
    S_StartSoundAtVolume(At(1, 10, 0), sfx_Drip, 127);
    ASSERT_EQ(starts.size(), 2u);
    // The listener walks to 200: 800 away, priority 32 x (10 - 3).
    listener_body.x = 200 * U;
    playing[1] = false;
    S_UpdateSounds(&listener_body);
    EXPECT_EQ(Channel[0].priority, 224);
    EXPECT_EQ(Channel[1].origin, nullptr);
    EXPECT_EQ(Channel[1].handle, kNoSoundHandle);
    // Out of hearing: stopped.
    listener_body.x = -1100 * U;
    S_UpdateSounds(&listener_body);
    EXPECT_EQ(Channel[0].origin, nullptr);
    EXPECT_EQ(stops, std::vector<int>({0}));
}

TEST(SarvoSoundLayer, MutedWhileADemoIsSkippedAheadAndWithoutVolume)
{
    SoundGuard guard;
    sound_muted = 1;
    S_StartSoundAtVolume(nullptr, sfx_Drip, 127);
    S_StartSong(5);
    S_StartSongName("SONGA", 1);
    EXPECT_TRUE(starts.empty());
    EXPECT_TRUE(registered.empty());
    sound_muted = 0;
    sound_volume = 0;
    S_StartSoundAtVolume(nullptr, sfx_Drip, 127);
    EXPECT_TRUE(starts.empty());
}

TEST(SarvoSoundLayer, ThirtyTwoChannelsInTheConfigurationAreSixteen)
{
    SoundGuard guard;
    system_variables.snd_channels = 32;
    AddSoundLumps();
    S_Init();
    EXPECT_EQ(system_variables.snd_channels, 16);
}

// SNDINFO: known names get their lumps (cut to 8, "?" is default), unknown
// names, other directives and $MAP numbers outside 1..98 change nothing.
TEST(SarvoSoundLayer, SoundInformation)
{
    SoundGuard guard;
    P_InitMapMusicInfo();
    fixture::AddScriptLumps({{"SNDINFO", "$ARCHIVEPATH \"c:\\sound\"\n"
                                         "$MAP 0 BADSONG\n$MAP 99 BADSONG\n$MAP 5 SONGB\n$MAP 98 SONGA\n"
                                         "$REGISTERED\n"
                                         "NoSuchSound NOLUMP\n"
                                         "doorOpen WRONGCAS\n"
                                         "DoorOpen DOOROPN\n"
                                         "BellRing ?\n"
                                         "Drip VERYLONGLUMPNAME\n"}});
    S_InitScript();
    EXPECT_STREQ(S_sfx[sfx_DoorOpen].name, "DOOROPN");
    EXPECT_STREQ(S_sfx[sfx_BellRing].name, "default");
    EXPECT_STREQ(S_sfx[sfx_Drip].name, "VERYLONG");
    EXPECT_STREQ(S_sfx[sfx_Wind].name, "default");
    EXPECT_STREQ(P_GetMapSongLump(5), "SONGB");
    EXPECT_STREQ(P_GetMapSongLump(98), "SONGA");
    EXPECT_STREQ(P_GetMapSongLump(0), "DEFSONG");
    EXPECT_STREQ(P_GetMapSongLump(1), "DEFSONG");
}

TEST(SarvoSoundLayer, SoundInformationFaults)
{
    struct Case
    {
        const char *text;
        const char *message;
    } cases[] = {
        {"DoorOpen", "Missing string."},
        {"$ARCHIVEPATH", "Missing string."},
        {"$MAP", "Missing integer."},
        {"$MAP 3", "Missing string."},
        {"$MAP three SONG", "Bad numeric constant"},
    };
    for (const Case &c : cases)
    {
        fixture::AddScriptLumps({{"SNDINFO", c.text}});
        EXPECT_EXIT(S_InitScript(), testing::ExitedWithCode(255), testing::HasSubstr(c.message)) << c.text;
    }
}

TEST(SarvoSoundLayer, SongsByMapAndByName)
{
    SoundGuard guard;
    P_InitMapMusicInfo();
    P_PutMapSongLump(5, "SONGB");
    P_PutMapSongLump(6, "Wutzitr");
    P_PutMapSongLump(7, "Jachr");
    S_StartSong(5);
    S_StartSong(5);  // the same map again: nothing
    EXPECT_EQ(registered, std::vector<std::string>({"SONGB"}));
    EXPECT_EQ(current_song_map, 5);
    // A DEFSONG map stops the music and plays nothing.
    S_StartSong(1);
    EXPECT_EQ(registered.size(), 1u);
    EXPECT_EQ(current_song_map, -1);
    // The remixed set chosen and present, but R_WUTZIT missing: the own song.
    system_variables.snd_remaster_ost = 1;
    remixMusicPresent = 1;
    S_StartSong(6);
    // With the remixed lump present it plays instead.
    S_StartSong(7);
    // The original set chosen but absent: the own song.
    system_variables.snd_remaster_ost = 2;
    S_StartSong(6);
    S_StartSongName("SONGA", 0);
    EXPECT_EQ(registered, std::vector<std::string>({"SONGB", "Wutzitr", "R_JACH", "Wutzitr", "SONGA"}));
    EXPECT_EQ(current_song_map, -1);
}

TEST(SarvoSoundLayer, MusicVolumeZeroPausesAndRaisingResumes)
{
    SoundGuard guard;
    S_StartSongName("SONGA", 1);
    S_SetMusicVolume(0);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(music_paused, 1);
    S_SetMusicVolume(9);
    EXPECT_EQ(resumes, 1);
    EXPECT_EQ(music_paused, 0);
    EXPECT_EQ(registered.size(), 1u);
}

/* ---------------------------------------------------------------------------
 * Sound sequences
 * ------------------------------------------------------------------------- */

namespace {

// The first block names no row and is skipped whole; DoorNormal takes slot
// 0 and Platform slot 1 (row 0 only: rows 1 and 3 keep slot 0).
const char *const kSequences =
    ":NoSuchRow\n  whatever words 1 2\n  end\n"
    ":DoorNormal\n  volume 50\n  playuntildone DoorOpen\n  delay 3\n  play Drip\n"
    "  stopsound DoorCloseLight\n  end\n"
    ":platform\n  playtime PlatformStart 2\n  playrepeat StoneMove\n  end\n"
    ":DoorMetal\n  play Drip\n  play Wind\n  end\n"
    ":DoorHeavy\n  delayrand 2 5\n  play Drip\n  delay 0\n  play Wind\n  end\n"
    ":DoorCreak\n  volume 100\n  playuntildone DoorCreak\n  end\n"
    ":Ice\n  play Drip\n";  // left open: no program

void CompileSequences()
{
    fixture::AddScriptLumps({{"SNDSEQ", kSequences}});
    SN_InitSequenceScript();
}

std::vector<int32_t> Program(int slot)
{
    std::vector<int32_t> words;
    const int32_t *p = SequenceData[slot];
    if (p == nullptr)
        return words;
    do
        words.push_back(*p);
    while (*p++ != SS_CMD_END);
    return words;
}

// The sounds started, by number.
std::vector<int32_t> StartedSounds()
{
    std::vector<int32_t> sounds;
    for (const Started &s : starts)
        sounds.push_back(s.sound);
    return sounds;
}

}  // namespace

TEST(SarvoSoundSequences, EveryCommandCompilesToItsWords)
{
    SoundGuard guard;
    CompileSequences();
    EXPECT_EQ(Program(0), std::vector<int32_t>({7, 50, 1, sfx_DoorOpen, 2, 5, 3, 1, sfx_Drip, 8, 9}));
    EXPECT_EQ(Program(1), std::vector<int32_t>({1, sfx_PlatformStart, 5, 2, 4, sfx_StoneMove, 9}));
    EXPECT_EQ(Program(2), std::vector<int32_t>({1, sfx_Drip, 1, sfx_Wind, 9}));
    EXPECT_EQ(Program(3), std::vector<int32_t>({6, 2, 5, 1, sfx_Drip, 5, 0, 1, sfx_Wind, 9}));
    EXPECT_EQ(Program(4), std::vector<int32_t>({7, 100, 1, sfx_DoorCreak, 2, 9}));
    EXPECT_EQ(SequenceData[5], nullptr);
    EXPECT_EQ(SequenceTranslate[10].slot, 0);
    EXPECT_EQ(SequenceTranslate[10].stop_sound, sfx_DoorCloseLight);
    EXPECT_EQ(SequenceTranslate[0].slot, 1);
    EXPECT_EQ(SequenceTranslate[1].slot, 0);
    EXPECT_EQ(SequenceTranslate[1].stop_sound, 0);
    EXPECT_EQ(SequenceTranslate[3].slot, 0);
    EXPECT_EQ(SequenceTranslate[12].slot, 2);
}

// DoorNormal update by update: the volume (50 gives 63), the door's sound
// until it ends, three updates of delay, the drip at the fourth, then it
// stays until stopped, when its closing sound plays at its volume.
TEST(SarvoSoundSequences, ADoorFromItsStartToItsStopSound)
{
    SoundGuard guard;
    CompileSequences();
    MapObject *door = At(0, 100, 0);
    SN_StartSequence(door, 10);
    EXPECT_EQ(ActiveSequences, 1);
    struct Step
    {
        bool end_sounds;  // the playing sounds end before this update
        std::vector<int32_t> heard;
    };
    const Step steps[] = {
        {false, {}},                                       // volume
        {false, {sfx_DoorOpen}},                           // play
        {false, {sfx_DoorOpen}},                           // still playing: wait
        {true, {sfx_DoorOpen}},                            // ended: on
        {false, {sfx_DoorOpen}},                           // delay 3
        {false, {sfx_DoorOpen}},
        {false, {sfx_DoorOpen}},
        {false, {sfx_DoorOpen}},
        {false, {sfx_DoorOpen, sfx_Drip}},                 // the fourth update after the delay
        {false, {sfx_DoorOpen, sfx_Drip}},                 // stopsound: stays
        {false, {sfx_DoorOpen, sfx_Drip}},
    };
    int n = 0;
    for (const Step &step : steps)
    {
        if (step.end_sounds)
            for (auto &[handle, on] : playing)
                on = false;
        SN_UpdateActiveSequences();
        EXPECT_EQ(StartedSounds(), step.heard) << "update " << ++n;
    }
    EXPECT_EQ(Channel[0].volume, 63);
    SN_StopSequence(door);
    EXPECT_EQ(StartedSounds(), std::vector<int32_t>({sfx_DoorOpen, sfx_Drip, sfx_DoorCloseLight}));
    EXPECT_EQ(Channel[0].volume, 63);
    EXPECT_EQ(ActiveSequences, 0);
    EXPECT_EQ(SequenceListHead, nullptr);
}

TEST(SarvoSoundSequences, CommandCases)
{
    struct Case
    {
        const char *what;
        int32_t sequence;
        int updates;
        bool sounds_end_at_once;  // every sound ends as soon as it starts
        std::vector<int32_t> heard;
        int active_after;
    };
    const Case cases[] = {
        // play A, play B: B is skipped while A still plays; then the end.
        {"play while the last sound plays is skipped", 12, 3, false, {sfx_Drip}, 0},
        {"play after the last sound ended", 12, 3, true, {sfx_Drip, sfx_Wind}, 0},
        // The first random byte after a reset is 8: 2 + 8 % 3 = 4 updates.
        {"delayrand 2 5 waits 4", 11, 5, true, {}, 1},
        {"delayrand 2 5 then plays at the sixth", 11, 6, true, {sfx_Drip}, 1},
        {"delay 0 runs the next word at the next update", 11, 8, true, {sfx_Drip, sfx_Wind}, 1},
        // playuntildone then end: the sequence stops by itself.
        {"playuntildone then end", 13, 4, true, {sfx_DoorCreak}, 0},
        {"playuntildone waits while the sound plays", 13, 4, false, {sfx_DoorCreak}, 1},
        // Platform rows 1 and 3 run slot 0 (DoorNormal) without a stop sound.
        {"row 1 runs slot 0", 1, 2, true, {sfx_DoorOpen}, 1},
        {"row 0's playtime and playrepeat", 0, 6, false, {sfx_PlatformStart, sfx_StoneMove}, 1},
        {"playrepeat starts again whenever it ended", 0, 7, true,
         {sfx_PlatformStart, sfx_StoneMove, sfx_StoneMove, sfx_StoneMove}, 1},
        {"a row without a program starts nothing", 7, 2, true, {}, 0},
        {"a sequence number out of range starts nothing", 21, 2, true, {}, 0},
    };
    for (const Case &c : cases)
    {
        SoundGuard guard;
        CompileSequences();
        MapObject *mover = At(0, 100, 0);
        SN_StartSequence(mover, c.sequence);
        for (int i = 0; i < c.updates; ++i)
        {
            if (c.sounds_end_at_once)
                for (auto &[handle, on] : playing)
                    on = false;
            SN_UpdateActiveSequences();
        }
        EXPECT_EQ(StartedSounds(), c.heard) << c.what;
        EXPECT_EQ(ActiveSequences, c.active_after) << c.what;
    }
}

TEST(SarvoSoundSequences, VolumePercentages)
{
    struct Case
    {
        int32_t percent, volume;
    } cases[] = {{50, 63}, {100, 127}, {0, 0}, {1, 1}, {99, 125}, {-50, -63}};
    for (const Case &c : cases)
    {
        SoundGuard guard;
        fixture::AddScriptLumps({{"SNDSEQ", ":Wind volume " + std::to_string(c.percent) + " stopsound Drip end"}});
        SN_InitSequenceScript();
        MapObject *origin = At(0, 100, 0);
        SN_StartSequence(origin, 20);
        SN_UpdateActiveSequences();
        ASSERT_NE(SequenceListHead, nullptr);
        EXPECT_EQ(SequenceListHead->volume, c.volume) << c.percent;
    }
}

// A new sequence on an origin stops its old one with the old stop sound; a
// stop of all sequences plays none; the game paused steps nothing.
TEST(SarvoSoundSequences, RestartsStopsAndPause)
{
    SoundGuard guard;
    CompileSequences();
    MapObject *door = At(0, 100, 0);
    MapObject *other = At(1, -100, 0);
    SN_StartSequence(door, 10);
    SN_StartSequence(door, 12);
    EXPECT_EQ(StartedSounds(), std::vector<int32_t>({sfx_DoorCloseLight}));
    EXPECT_EQ(ActiveSequences, 1);
    SN_StartSequence(other, 10);
    paused = 1;
    SN_UpdateActiveSequences();
    EXPECT_EQ(StartedSounds().size(), 1u);
    paused = 0;
    SN_StopAllSequences();
    EXPECT_EQ(StartedSounds().size(), 1u);
    EXPECT_EQ(ActiveSequences, 0);
    EXPECT_EQ(SequenceListHead, nullptr);
}

TEST(SarvoSoundSequences, ScriptFaultsAreTheLexersErrors)
{
    std::string too_many;
    for (int i = 0; i < 65; ++i)
        too_many += ":Wind end\n";
    std::string too_long = ":Wind\n";
    for (int i = 0; i < 128; ++i)
        too_long += "play Drip\n";
    too_long += "end\n";
    struct Case
    {
        std::string text;
        const char *message;
    } cases[] = {
        {":Wind :Lava end", "SN_InitSequenceScript:  Nested Script Error"},
        {":Wind jump 3 end", "SN_InitSequenceScript:  Unknown commmand."},
        {":Wind play NoSuchSound end", "GetSoundOffset:  Unknown sound name"},
        {":Wind play", "Missing string."},
        {":Wind delay", "Missing integer."},
        {":Wind delayrand 1", "Missing integer."},
        {":Wind playtime Drip x", "Bad numeric constant"},
        {too_many, "Number of SS Scripts >= SS_MAX_SCRIPTS"},
        {too_long, "VerifySequencePtr:  tempPtr >= 1024"},
    };
    for (const Case &c : cases)
    {
        fixture::AddScriptLumps({{"SNDSEQ", c.text}});
        EXPECT_EXIT(SN_InitSequenceScript(), testing::ExitedWithCode(255), testing::HasSubstr(c.message))
            << c.text.substr(0, 40);
    }
}

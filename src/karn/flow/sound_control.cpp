// The first game's sound control: channel choice, distance and stereo of each
// effect, the level music tables and the routing of songs to music modules.
#include "karn/flow/sound_control.h"

#include <cstdio>
#include <cstring>

#include "config/system_variables.h"
#include "core/fixed_math.h"
#include "game_data/game_data_search.h"
#include "config/game_variables.h"
#include "game_data/iwad_table.h"
#include "karn/flow/game_identity.h"
#include "karn/flow/game_main.h"
#include "karn/flow/main_loop.h"
#include "karn/play/level_data.h"
#include "karn/play/map_object.h"
#include "karn/play/player.h"
#include "karn/play/random.h"
#include "karn/play/play_maths.h"
#include "patch/patch_strings.h"
#include "sound/opl_music.h"
#include "sound/song_routing.h"
#include "sound/sound.h"
#include "display/game_hooks.h"
#include "karn/flow/demos.h"
#include "karn/flow/game_responder.h"
#include "karn/flow/new_game.h"
#include "karn/flow/tic_command_builder.h"
#include "core/string_helpers.h"
#include "core/system.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// Starts, positions and stops sound effects on a small table of channels, and picks, loads and
// plays one song at a time. An effect passes S_StartObjectSound, which works out volume and
// separation, takes a channel and hands the sound to sound_module; S_UpdateSounds then repeats the
// positioning and frees channels whose sound has ended. For music, S_StartLevelSounds turns the
// episode and map into a row of music_table, and S_StartSong finds the row's lump and plays it.
// S_Init has to run before level songs are chosen, because it looks up lumps that the choice
// tests.
#define MUSIC(name) {name, 0, nullptr, nullptr},
MusicInfo music_table[NUMMUSIC] = {
#include "karn/flow/music_rows.inc"
};
#undef MUSIC

// The channel table lives for the whole run; it is a fixed array so that a
// sound started before S_Init (a menu at start-up) finds free channels.
static SoundChannel channel_table[MAX_SOUND_CHANNELS];
SoundChannel *sound_channels = channel_table;

int32_t sfx_effects_volume = 64;
// How far a sound can move from the centre separation of 128, in fixed point: 96 lets it range
// from about 32 to 224.
int32_t stereo_swing = 96 * FRACUNIT;
MusicInfo *playing_song = nullptr;
int32_t music_paused = 0;
int32_t current_music_number = 0;
int32_t current_music_looping = 0;
int32_t music_override = -1;
int32_t music_situation = 0;

// Distances are in fixed point, as positions are, and held in 64 bits. S_ATTENUATOR comes to 1000,
// the whole map units over which the volume falls from full to nothing on ordinary maps.
static constexpr int64_t S_CLIPPING_DIST = 1200 * 0x10000;
static constexpr int64_t S_CLOSE_DIST = 200 * 0x10000;
static constexpr int64_t S_ATTENUATOR = (S_CLIPPING_DIST - S_CLOSE_DIST) >> FRACBITS;
static constexpr int S_STEREO_SWING_UNITS = 96;

// Keeps the setting within 1 to MAX_SOUND_CHANNELS, so that a loop over the count cannot leave the
// table: a setting of 0 still gives one channel.
int S_ChannelCount()
{
    int count = system_variables.snd_channels;
    if (count < 1)
        return 1;
    return count > MAX_SOUND_CHANNELS ? MAX_SOUND_CHANNELS : count;
}

// Mono comes first: a swing of 0 leaves a positioned sound at 128, flipped or not. A negative
// swing exchanges left and right to match mirrored levels.
void S_UpdateStereoSwing()
{
    if (system_variables.snd_monosfx)
        stereo_swing = 0;
    else if (system_variables.gp_flip_levels)
        stereo_swing = -S_STEREO_SWING_UNITS * FRACUNIT;
    else
        stereo_swing = S_STEREO_SWING_UNITS * FRACUNIT;
}

void S_Shutdown()
{
    I_ShutdownSound();
}

void S_SetSfxVolume(int32_t volume)
{
    if (volume < 0 || volume > 127)
        I_Error("Attempt to set sfx volume at %d", volume);
    sfx_effects_volume = volume;
}

void S_Init(int32_t sfx_volume_value, int32_t music_volume_value)
{
    music_override = -1;

    if (game_version == version_1_666)
        OplDriverVersion = game_mission == mission_karn || game_mission == mission_krumb ? 0 : 1;
    else
        OplDriverVersion = 2;

    if (sound_module != nullptr && sound_module->CacheSounds != nullptr)
        sound_module->CacheSounds(sound_table, NUM_GAME_SOUNDS);

    S_SetSfxVolume(sfx_volume_value);
    S_SetMusicVolume(music_volume_value);

    for (SoundChannel &channel : channel_table)
        channel = SoundChannel{nullptr, nullptr, 0, 0};
    music_paused = 0;

    // The modules keep their cached data by row, so forgetting the lump
    // numbers here loses nothing.
    for (int i = 1; i < NUMSFX; ++i)
    {
        sound_table[i].usefulness = -1;
        sound_table[i].lumpnum = -1;
    }
    for (int i = 500; i < NUMSFX; ++i)
    {
        SfxInfo &row = sound_table[i];
        M_snprintf(row.name, sizeof(row.name), "fre%.3i", i - 500);
        row.priority = 127;
        row.pitch = -1;
        row.volume = -1;
    }

    if (snd_pitchshift == -1)
        snd_pitchshift = 0;

    I_AtExit(S_Shutdown, 1);

    // Episodes 4 to 6 may lack their own songs; the level start asks here.
    for (int i = 28; i <= 54; ++i)
    {
        char lump_name[16];
        M_snprintf(lump_name, sizeof(lump_name), "d_%s", DEH_LookupString(music_table[i].name));
        // StandardLevelMusic takes row map + 27 only when its lump number is above 0, so these
        // numbers must be set before a level asks for its song.
        music_table[i].lumpnum = W_CheckNumForName(lump_name);
    }

    S_UpdateStereoSwing();
}

static bool FramesNotDrawn()
{
    return no_drawing != 0 || fast_forward_no_draw != 0 || DemoWarpTarget != 0;
}

static bool IsBossMap()
{
    // Map 8 of episodes 1 to 3: S_AdjustSoundParams does not cut off distant sounds there.
    return game_mode != mode_commercial && game_map == 8 && game_episode >= 1 && game_episode <= 3;
}

static int64_t Abs64(int64_t value)
{
    return value < 0 ? -value : value;
}

bool S_AdjustSoundParams(const MapObject *listener, const void *source_record, int *volume, int *separation)
{
    const SoundOrigin *source = static_cast<const SoundOrigin *>(source_record);
    const bool boss_map = IsBossMap();

    fixed_t listener_x, listener_y, listener_z;
    uint32_t listener_angle;
    if (spectating)
    {
        listener_x = spectator_camera.x;
        listener_y = spectator_camera.y;
        listener_z = spectator_camera.z;
        listener_angle = spectator_camera.angle;
    }
    else
    {
        listener_x = listener->x;
        listener_y = listener->y;
        listener_z = listener->z;
        listener_angle = listener->angle;
    }

    // Widened before subtracting: points 40000 units apart would overflow a 32-bit fixed-point
    // difference.
    const int64_t adx = Abs64(int64_t(listener_x) - int64_t(source->x));
    const int64_t ady = Abs64(int64_t(listener_y) - int64_t(source->y));
    int64_t distance;
    if (!system_variables.aud_z_axis_sfx)
    {
        // Estimates the distance without a square root: 300 and 400 units give 700 - 150 = 550,
        // where the true length is 500.
        distance = adx + ady - ((adx < ady ? adx : ady) >> 1);
    }
    else
    {
        // The same estimate in two steps, first in the plane and then with height: 300 and 400
        // give 550, and a height of 200 makes 550 + 100 = 650.
        const int64_t plane_max = adx >= ady ? adx : ady;
        const int64_t plane_min = adx >= ady ? ady : adx;
        const int64_t plane = plane_max + (plane_min >> 1);
        const int64_t adz = Abs64(int64_t(listener_z) - int64_t(source->z));
        const int64_t full_max = plane >= adz ? plane : adz;
        const int64_t full_min = plane >= adz ? adz : plane;
        distance = full_max + (full_min >> 1);
    }

    if (distance > S_CLIPPING_DIST && !boss_map)
        return false;

    // The source's bearing relative to the listener, with unsigned wrap-around. At a swing of 96,
    // a source a quarter turn to the left has a sine near 1, so separation is near 128 - 96 = 32;
    // one to the right comes out near 224.
    uint32_t angle = R_AngleBetweenPoints(listener_x, listener_y, source->x, source->y);
    // The step of one below the listener's angle is kept: a source straight
    // ahead lands on the last fine angle, one unit right of centre.
    if (angle > listener_angle)
        angle = angle - listener_angle;
    else
        angle = angle - listener_angle - 1;
    *separation = int(128 - ((int64_t(FineSine[angle >> ANGLETOFINESHIFT]) * stereo_swing) >> 32));

    if (distance < S_CLOSE_DIST)
    {
        *volume = sfx_effects_volume;
    }
    else if (boss_map)
    {
        // Here the volume falls to 15 instead of 0, and the capped distance keeps it there however
        // far the source is. With an effects volume of 64, 700 units give 500 * 49 / 1000 + 15 =
        // 39; the ordinary rule below gives 500 * 64 / 1000 = 32.
        if (distance > S_CLIPPING_DIST)
            distance = S_CLIPPING_DIST;
        *volume = int(((S_CLIPPING_DIST - distance) >> FRACBITS) * (sfx_effects_volume - 15) / S_ATTENUATOR + 15);
    }
    else
    {
        *volume = int(((S_CLIPPING_DIST - distance) >> FRACBITS) * sfx_effects_volume / S_ATTENUATOR);
    }
    // The division can reach 0 before the distance limit: at 1185 units and volume 64, 15 * 64 /
    // 1000 is 0, and callers treat that as out of hearing.
    return *volume > 0;
}

static int Clamp(int value, int low, int high)
{
    return value < low ? low : value > high ? high : value;
}

void S_StopChannel(int channel)
{
    SoundChannel &c = sound_channels[channel];
    if (c.sound == nullptr)
        return;
    if (sound_module != nullptr && sound_module->SoundIsPlaying(c.handle))
        sound_module->StopSound(c.handle);
    c.sound->usefulness--;
    c.sound = nullptr;
    c.origin = nullptr;
}

void S_ForgetSounds()
{
    S_StopAllChannels();
    for (int i = 1; i < NUMSFX; ++i)
        sound_table[i].lumpnum = -1;
}

void S_CacheGameSounds()
{
    if (sound_module != nullptr && sound_module->CacheSounds != nullptr)
        sound_module->CacheSounds(sound_table, NUM_GAME_SOUNDS);
}

// Every record, not only the first snd_channels: a count lowered in the
// menu must not leave a channel holding a removed object as its origin.
void S_StopAllChannels()
{
    for (int i = 0; i < MAX_SOUND_CHANNELS; ++i)
        if (sound_channels[i].sound != nullptr)
            S_StopChannel(i);
}

// Returns after the first match: S_StartObjectSound calls this before taking a channel, so that an
// origin's new sound replaces its old one. A null origin matches the sounds started without one.
void S_StopSound(void *origin)
{
    const int count = S_ChannelCount();
    for (int i = 0; i < count; ++i)
    {
        if (sound_channels[i].sound != nullptr && sound_channels[i].origin == origin)
        {
            S_StopChannel(i);
            return;
        }
    }
}

int32_t S_SoundPlayingFrom(const void *origin, int32_t sound)
{
    if (sound < 1 || sound >= NUMSFX)
        return 0;
    const SfxInfo *row = &sound_table[sound];
    const int count = S_ChannelCount();
    for (int i = 0; i < count; ++i)
        if (sound_channels[i].sound == row && sound_channels[i].origin == origin)
            return 1;
    return 0;
}

int32_t S_SoundLumpFound(int32_t sound)
{
    if (sound_module == nullptr || sound < 1 || sound >= NUMSFX)
        return 0;
    return sound_module->GetSfxLumpNum(&sound_table[sound]) >= 0;
}

// The sound needs positioning: it has an origin that is not the listener's
// own body or weapon (a spectator hears even those from the camera).
static bool Positioned(const void *origin, const MapObject *listener)
{
    if (origin == nullptr || listener == nullptr)
        return false;
    return spectating || (origin != listener && origin != players[display_player].sound_origin);
}

// First choice is a free channel or the one the same origin already holds; next, the first channel
// whose sound has an equal or larger priority number. A smaller number ranks higher: a sound of 64
// displaces one of 64 or 100, but not one of 32. -1 means that all channels in use hold more
// important sounds.
static int ChooseChannel(void *origin, const SfxInfo *sfx)
{
    const int count = S_ChannelCount();
    for (int i = 0; i < count; ++i)
    {
        if (sound_channels[i].sound == nullptr)
            return i;
        if (origin != nullptr && sound_channels[i].origin == origin)
        {
            S_StopChannel(i);
            return i;
        }
    }
    for (int i = 0; i < count; ++i)
    {
        if (sound_channels[i].sound->priority >= sfx->priority)
        {
            S_StopChannel(i);
            return i;
        }
    }
    return -1;
}

void (*sound_start_observer)(const void *origin, int32_t sound) = nullptr;

void S_StartObjectSound(void *origin, int32_t sound)
{
    // The observer is told of each request, even one that is then dropped as muted, too far or
    // without a channel.
    if (sound_start_observer != nullptr)
        sound_start_observer(origin, sound);
    if (FramesNotDrawn() || sfx_effects_volume == 0)
        return;
    if (sound < 1 || sound >= NUMSFX)
        I_Error("Bad sfx #: %d", sound);

    SfxInfo *sfx = &sound_table[sound];
    int volume = sfx_effects_volume;
    int separation = 128;
    int pitch = 127;
    if (sfx->link != nullptr)
    {
        // A linked row's own volume can silence it: 64 with -64 gives 0, and the sound is not
        // started.
        if (volume + sfx->volume < 1)
            return;
        if (sfx->volume < 0)
            volume += sfx->volume;
        pitch = sfx->pitch;
    }

    const MapObject *listener = players[display_player].mo;
    if (Positioned(origin, listener) && !S_AdjustSoundParams(listener, origin, &volume, &separation))
        return;

    // Pitch varies by -7 to +8 for the rows from sfx_sawup to sfx_sawhit and by -15 to +16 for
    // others, while sfx_itemup and sfx_tink keep theirs and draw no random number. The range test
    // relies on the saw rows staying next to each other in the table.
    if (sound >= sfx_sawup && sound <= sfx_sawhit)
    {
        const int r = S_NextRandom();
        pitch += 8 - (r & 15);
    }
    else if (sound != sfx_itemup && sound != sfx_tink)
    {
        const int r = S_NextRandom();
        pitch += 16 - (r & 31);
    }
    pitch = Clamp(pitch, 0, 255);

    S_StopSound(origin);

    const int channel = ChooseChannel(origin, sfx);
    if (channel < 0)
        return;

    SoundChannel &c = sound_channels[channel];
    c.sound = sfx;
    c.origin = origin;
    // A row's first start after S_Init takes usefulness from -1 to 1, not 0; later starts add one
    // and S_StopChannel takes one off.
    if (sfx->usefulness++ < 0)
        sfx->usefulness = 1;
    if (sfx->lumpnum < 0)
        sfx->lumpnum = sound_module != nullptr ? sound_module->GetSfxLumpNum(sfx) : 0;
    c.pitch = pitch;
    c.handle = sound_module != nullptr
                   ? sound_module->StartSound(sfx, channel, Clamp(volume, 0, 127), Clamp(separation, 0, 254), pitch)
                   : 0;
}

void S_UpdateSounds(MapObject *listener)
{
    if (sound_module != nullptr)
        sound_module->Update();
    if (active_music_module != nullptr && active_music_module->Poll != nullptr)
        active_music_module->Poll();

    const int count = S_ChannelCount();
    for (int i = 0; i < count; ++i)
    {
        SoundChannel &c = sound_channels[i];
        if (c.sound == nullptr)
            continue;
        // Also covers a missing module, so sound_module can be used below without a test. Stopping
        // the channel frees it and drops its pointer to the origin.
        if (sound_module == nullptr || !sound_module->SoundIsPlaying(c.handle))
        {
            S_StopChannel(i);
            continue;
        }
        int volume = sfx_effects_volume;
        int separation = 128;
        if (c.sound->link != nullptr)
        {
            if (volume + c.sound->volume < 1)
            {
                S_StopChannel(i);
                continue;
            }
            if (c.sound->volume < 0)
                volume += c.sound->volume;
        }
        if (c.origin != nullptr && listener != nullptr &&
            (spectating || (c.origin != listener && c.origin != players[display_player].sound_origin)))
        {
            // A source that has moved out of hearing loses its channel; the sound does not resume
            // by itself when the source comes near again.
            if (S_AdjustSoundParams(listener, c.origin, &volume, &separation))
                sound_module->UpdateSoundParams(c.handle, Clamp(volume, 0, 127), Clamp(separation, 0, 254));
            else
                S_StopChannel(i);
        }
    }
}

/* ---- Music ---- */

static const int32_t tendon_alt_music[10] = {0, 81, 69, 66, 68, 70, 67, 70, 68, 69};
static const int32_t tendon_music[10] = {0, 81, 69, 66, 68, 70, 67, 70, 80, 75};
static const int32_t qrn_music[33] = {0,   97, 98,  81,  99,  100, 101, 102, 103, 97, 104, 105, 69, 99,  106, 98, 107,
                                      100, 104, 64, 108, 70, 109, 84,  65,  66, 107, 103, 109, 99, 103, 110, 70};
static const int32_t calvoria_music[33] = {0,  2,  3,  6,  4,  9,  8,  10, 11, 21, 7,  59, 26, 20, 17, 16, 18,
                                           1,  7,  5,  81, 94, 69, 84, 67, 86, 81, 10, 11, 1,  60, 8,  17};
static const int32_t commercial_music[33] = {0,  62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 63, 67, 66, 69, 62, 71,
                                             63, 79, 68, 81, 64, 69, 84, 67, 86, 81, 79, 89, 68, 91, 92, 93};
// Columns run from map -1 to 9, hence the map + 1 in the lookup: episode 2, map 1 reads column 2
// and gets song 10. Row 0 is empty because episodes count from 1.
static const int32_t alt_episode_music[7][11] = {
    {},
    {58, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
    {58, 0, 10, 11, 12, 13, 7, 15, 16, 17, 18},
    {58, 0, 18, 20, 21, 8, 7, 6, 16, 26, 9},
    {58, 0, 8, 20, 21, 5, 16, 13, 15, 7, 9},
    {58, 0, 37, 38, 39, 41, 41, 42, 43, 44, 45},
    {58, 0, 46, 47, 48, 50, 50, 51, 52, 53, 54},
};
static const int32_t episode4_fallback_music[10] = {0, 22, 20, 21, 5, 16, 13, 15, 14, 9};

// The rule without the alternative sets; also what a map beyond the
// alternative tables plays. -1 when no song fits.
static int32_t StandardLevelMusic(int32_t episode, int32_t map)
{
    // Commercial map 1 is song 62. Episodes before 7 other than 4 follow one another in nines:
    // episode 3, map 4 gives 9 * 2 + 4 = 22.
    if (game_mode == mode_commercial)
        return map + 61;
    if (episode != 4 && episode < 7)
        return 9 * (episode - 1) + map;
    // Song map + 27 needs a lump number already found by S_Init or an earlier start; otherwise map
    // 1 falls back to song 22.
    if (map + 27 >= 1 && map + 27 < NUMMUSIC && music_table[map + 27].lumpnum > 0)
        return map + 27;
    if (map >= 1 && map <= 9)
        return episode4_fallback_music[map];
    return -1;
}

int32_t S_LevelMusicNumber()
{
    if (music_override != -1)
        return music_override;

    const int32_t map = game_map;
    const int32_t episode = game_episode;
    int32_t mission = game_mission;
    if (mission == mission_krumb)
        mission = 0;
    else if (mission == mission_zyber)
        mission = 1;
    const bool prefer_alt = alt_music_sets != 0 && system_variables.snd_remaster_ost != 0;

    if (game_mode == mode_commercial)
    {
        // tendon_loaded is tested before the mission tables, so its first nine maps win over them,
        // and later maps use the rules below.
        if (tendon_loaded && map >= 1 && map <= 9)
            return prefer_alt ? tendon_alt_music[map] : tendon_music[map];
        if (prefer_alt && map >= 1 && map <= 32)
        {
            if (mission == mission_qrn)
                return qrn_music[map];
            if (mission == mission_calvoria)
                return calvoria_music[map];
            return commercial_music[map];
        }
        return StandardLevelMusic(episode, map);
    }
    if (alt_music_sets && episode >= 1 && episode <= 6 && map + 1 >= 0 && map + 1 <= 10)
        return alt_episode_music[episode][map + 1];
    return StandardLevelMusic(episode, map);
}

void S_StartLevelSounds()
{
    S_StopAllChannels();
    if (music_volume != 0)
        music_paused = 0;
    music_situation = 0;

    const int32_t number = S_LevelMusicNumber();
    // Number 0 from a table and -1 from StandardLevelMusic both end here; a song that was already
    // playing then goes on.
    if (number < 1 || number >= NUMMUSIC)
    {
        fprintf(stderr, "S_StartLevelSounds: no music for episode %d map %d\n", game_episode, game_map);
        return;
    }
    S_StartSong(number, 1);
}

int32_t S_MusicLumpExists(int32_t music)
{
    if (music < 1 || music >= NUMMUSIC)
        return 0;
    const MusicInfo &row = music_table[music];
    return row.name[0] != '\0' && row.lumpnum != -1;
}

// The lump of row n: the alternative sets are searched afresh for the first
// five episodes; otherwise the remembered lump, else the standard name.
static int32_t SongLump(MusicInfo *song)
{
    const char *name = DEH_LookupString(song->name);
    if (alt_music_sets && game_episode < 5)
    {
        static const char *const prefixes[] = {"h_", "o_", "d_"};
        // Position in prefixes where the search starts: setting 1 tries h_, o_ and d_, setting 2
        // tries o_ and d_, and other settings only d_.
        int first = 2;
        if (system_variables.snd_remaster_ost == 1)
            first = 0;
        else if (system_variables.snd_remaster_ost == 2)
            first = 1;
        song->lumpnum = -1;
        for (int p = first; p < 3; ++p)
        {
            char lump_name[16];
            M_snprintf(lump_name, sizeof(lump_name), "%s%s", prefixes[p], name);
            const int32_t lump = W_CheckNumForName(lump_name);
            if (lump > 0)
            {
                song->lumpnum = lump;
                break;
            }
        }
    }
    // Lump 0 counts as not found too; rows start with that value, so one not yet looked up is
    // searched here.
    if (song->lumpnum <= 0)
    {
        char lump_name[9];
        M_snprintf(lump_name, sizeof(lump_name), "d_%s", name);
        song->lumpnum = W_CheckNumForName(lump_name);
        // Data without the song plays nothing for it, with one warning.
        static bool warned[NUMMUSIC];
        const size_t row = size_t(song - music_table);
        if (song->lumpnum < 0 && row < NUMMUSIC && !warned[row])
        {
            warned[row] = true;
            fprintf(stderr, "S_StartSong: %s not found; the song is not played\n", lump_name);
        }
    }
    return song->lumpnum;
}

void S_StartSong(int32_t number, int32_t looping)
{
    if (FramesNotDrawn() && !demo_skip_request)
        return;
    if (number == 58 && (snd_musicdevice == 2 || snd_musicdevice == 3) && !alt_music_sets)
        number = 61;
    else if (number < 1 || number >= NUMMUSIC)
        I_Error("Bad music number %d", number);

    MusicInfo *song = &music_table[number];
    // Asking for the song already playing changes nothing, so it goes on without a restart; its
    // looping is not changed either.
    if (song == playing_song)
        return;

    current_music_number = number;
    current_music_looping = looping;
    S_StopMusic();

    // A row whose name is not carried plays nothing.
    if (song->name[0] == '\0')
        return;

    const int32_t lump = SongLump(song);
    if (lump < 0)
        return;
    song->data = W_CacheLumpNum(lump, PU_STATIC);
    const int length = W_LumpLength(lump);

    song->handle = S_RouteAndPlaySong(song->data, length, looping != 0);
    // Set last: playing_song is non-null only while a song's lump is held, and S_StopMusic relies
    // on that to release it once.
    playing_song = song;
}

void S_StopMusic()
{
    if (playing_song == nullptr)
        return;
    if (active_music_module != nullptr)
    {
        // A paused module is resumed before it is stopped; music_paused itself is left as it is.
        if (music_paused)
            active_music_module->ResumeMusic();
        active_music_module->StopSong();
        active_music_module->UnRegisterSong(playing_song->handle);
    }
    // Released after the module has let go of the song, whose data lies in this lump.
    W_ReleaseLumpNum(playing_song->lumpnum);
    playing_song->data = nullptr;
    playing_song->handle = nullptr;
    playing_song = nullptr;
}

void S_PauseMusic()
{
    // The flag keeps pause and resume in pairs: a second pause does not reach the module.
    if (playing_song != nullptr && !music_paused)
    {
        if (active_music_module != nullptr)
            active_music_module->PauseMusic();
        music_paused = 1;
    }
}

void S_ResumeMusic()
{
    if (playing_song != nullptr && music_paused)
    {
        if (active_music_module != nullptr)
            active_music_module->ResumeMusic();
        music_paused = 0;
    }
}

void S_SetMusicVolume(int32_t volume)
{
    if (uint32_t(volume) > 127)
        I_Error("Attempt to set music volume at %d", volume);
    // Pausing follows music_volume, not the argument. While NetGameFlags.paused is set, a nonzero
    // music_volume leaves the music as it is, so a volume change does not restart it in a paused
    // game.
    if (music_volume != 0 && !NetGameFlags.paused)
        S_ResumeMusic();
    else if (music_volume == 0)
        S_PauseMusic();
    I_SetMusicVolume(volume);
}

// The second game's sound control: the channel choice with its limits,
// distance-weighted priorities and rotating steal position, the sound curve,
// the listener's distance and stereo separation, and the songs.
// Unlike the third game's sound layer: per-sound channel limits and an
// ambient channel, priorities falling by a tenth every 160 units, and the
// songs from the game's own song table.
#include "velmora/flow/sound_control.h"

#include <cstdio>
#include <cstring>

#include "config/system_variables.h"
#include "display/events.h"
#include "display/game_hooks.h"
#include "config/game_variables.h"
#include "engine/flow/sound_geometry.h"
#include "engine/play/level_data.h"
#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "engine/render/view_frame.h"
#include "patch/patch_strings.h"
#include "sound/opl_music.h"
#include "sound/song_routing.h"
#include "sound/sound.h"
#include "core/system.h"
#include "velmora/flow/game_input.h"
#include "velmora/flow/game_main.h"
#include "velmora/flow/main_loop.h"
#include "velmora/flow/tic_command.h"
#include "velmora/play/map_object.h"
#include "velmora/play/player.h"
#include "velmora/play/sound_table.h"
#include "velmora/play/specials.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// Start calls turn a sound number and an origin into a record in channels: they measure the
// distance to the listener, find or free a channel, and hand volume, separation and pitch to the
// sound module. S_UpdateSounds then retires finished sounds and refreshes the others. StopOrigin
// and TakeOver give channels back and keep ambient_channel and the use counts in sound_table in
// step with the records. S_Init has to fill sound_curve before the first start, since it begins as
// zeros. Songs run apart from the channels, through current_song and the music module.
#define SONG(main, alternative, suffix) {main, alternative, "H_" suffix, "O_" suffix},
// The macro joins adjacent literals, so a row's suffix must itself be a string literal: "ABC"
// gives the lumps "H_ABC" and "O_ABC".
const SongInfo song_table[NUMSONGS] = {
#include "velmora/flow/song_rows.inc"
};
#undef SONG

Channel channels[MAX_SOUND_CHANNELS];
int32_t ambient_channel = -1;
int32_t steal_position = 0;
uint8_t sound_curve[SOUND_CURVE_LENGTH];
int32_t current_song = -1;
int32_t current_song_looping = 0;
int32_t song_restart = 0;
int32_t music_paused = 0;
int32_t music_paused_by_volume = 0;

void (*sound_start_observer)(void *origin, int32_t sound) = nullptr;
void (*sound_stop_observer)(void *origin) = nullptr;
void (*ambient_sound_observer)(int32_t sound, int32_t volume) = nullptr;
void (*ambient_thing_sound_observer)(void *source, int32_t sound) = nullptr;

// The registered song: its module handle and its cached lump.

static constexpr int32_t kMaxVolume = 127;

int S_ChannelCount()
{
    const int count = system_variables.snd_channels;
    if (count < 1)
        return 1;
    return count > MAX_SOUND_CHANNELS ? MAX_SOUND_CHANNELS : count;
}

static bool DrawingSuppressed()
{
    return no_draw_option != 0;
}

// Scales the lump by sfx_volume, so it must run again whenever that volume changes. With
// sfx_volume 15 a lump byte of 127 becomes 15 * 127 / 16 = 119; distances past the end of a short
// lump are silent.
void S_LoadSoundCurve()
{
    const uint8_t *lump = static_cast<const uint8_t *>(W_CacheLumpName("SNDCURVE", PU_CACHE));
    const int32_t length = W_LumpLength(W_GetNumForName("SNDCURVE"));
    for (int i = 0; i < SOUND_CURVE_LENGTH; ++i)
        sound_curve[i] = uint8_t(i < length ? sfx_volume * lump[i] / 16 : 0);
}

static void ShutdownSound()
{
    S_ShutdownAudio();
}

void S_Init()
{
    music_override = -1;
    OplDriverVersion = 1;
    if (system_variables.snd_channels > MAX_SOUND_CHANNELS)
        system_variables.snd_channels = MAX_SOUND_CHANNELS;
    I_SetMusicVolume(music_volume * 8);
    S_LoadSoundCurve();
    I_AtExit(ShutdownSound, 1);
    if (snd_pitchshift == -1)
        snd_pitchshift = 1;
    if (sound_module != nullptr && sound_module->CacheSounds != nullptr)
        sound_module->CacheSounds(sound_table, NUMSFX);
}

// ---- The listener and the geometry of a sound

static MapObject listener_camera;
static MapObject blank_listener;

MapObject *S_GetListener()
{
    if (spectator_mode)
    {
        // Spectators hear from one shared static object, overwritten by each call; only its
        // position is filled in.
        listener_camera.x = free_camera.x;
        listener_camera.y = free_camera.y;
        listener_camera.z = spectator_camera_z;
        return &listener_camera;
    }
    if (players[console_player].object != nullptr)
        return players[display_player].object;
    blank_listener.x = blank_listener.y = blank_listener.z = 0;
    return &blank_listener;
}

// Sectors' and lines' origins mirror the head of a map object (x, y, z);
// only map objects have a player.
static const SoundOrigin *Position(const void *origin)
{
    return static_cast<const SoundOrigin *>(origin);
}

// A sector's or line's origin lies inside the level arrays, so its address alone tells it from a
// map object.
static bool IsLevelSoundOrigin(const void *origin)
{
    const char *at = static_cast<const char *>(origin);
    const char *sectors_start = reinterpret_cast<const char *>(sectors);
    const char *lines_start = reinterpret_cast<const char *>(lines);
    return (sectors != nullptr && at >= sectors_start && at < sectors_start + size_t(numsectors) * sizeof(Sector)) ||
           (lines != nullptr && at >= lines_start && at < lines_start + size_t(numlines) * sizeof(Line));
}

static bool BelongsToAPlayer(const void *origin)
{
    // The address test must come first: reading player through a sector's or line's origin would
    // read unrelated memory.
    return !IsLevelSoundOrigin(origin) && static_cast<const MapObject *>(origin)->player != nullptr;
}

// Coordinates carry 16 fraction bits, which the shift drops. A distance of 40000 units wraps to
// -25536, so callers must treat a negative result as 0.
int32_t S_ListenerDistance(const MapObject *listener, const void *origin)
{
    const SoundOrigin *at = Position(origin);
    const int64_t dz = system_variables.aud_z_axis_sfx ? int64_t(listener->z) - at->z : 0;
    const int64_t d = S_ApproxDistance(int64_t(listener->x) - at->x, int64_t(listener->y) - at->y, dz);
    // Kept as the old executables had it: the distance is cut to 32 bits
    // before the shift, so very far sounds wrap.
    return int32_t(uint32_t(uint64_t(d))) >> 16;
}

int32_t S_Separation(const MapObject *listener, const void *origin)
{
    const SoundOrigin *at = Position(origin);
    // The angle is taken relative to the renderer's view_angle, not to an angle held by the
    // listener.
    return S_SeparationOfAngle(R_AngleBetweenPoints(listener->x, listener->y, at->x, at->y) - view_angle);
}

// The distance must already be below SOUND_CURVE_LENGTH; only negative values are caught here.
static int32_t CurveVolume(int32_t distance)
{
    const int32_t volume = sound_curve[distance < 0 ? 0 : distance];
    return volume > kMaxVolume ? kMaxVolume : volume;
}

// ---- Channels

static void LowerUseCount(int32_t sound)
{
    // The count stops at 0, so a row still at -1 is never lowered.
    if (sound > 0 && sound < NUMSFX && sound_table[sound].usefulness > 0)
        --sound_table[sound].usefulness;
}

static void RaiseUseCount(int32_t sound)
{
    SfxInfo &row = sound_table[sound];
    // A row at -1 has not been started yet and jumps straight to 1; S_UpdateSounds skips channels
    // whose row still holds -1.
    row.usefulness = row.usefulness == -1 ? 1 : row.usefulness + 1;
}

// A channel given up to a new sound: its sound stopped when still playing.
static void TakeOver(int index)
{
    Channel &channel = channels[index];
    if (channel.handle != NO_SOUND_HANDLE)
    {
        if (sound_module != nullptr && sound_module->SoundIsPlaying(channel.handle))
            sound_module->StopSound(channel.handle);
        LowerUseCount(channel.sound);
    }
    channel = Channel{};
    if (ambient_channel == index)
        ambient_channel = -1;
}

// Frees each channel in use that holds this origin, not just the first. The sound and priority
// fields stay behind in the record, so a channel must be judged free by its origin alone.
static void StopOrigin(void *origin)
{
    if (origin == nullptr)
        return;
    for (int i = 0; i < S_ChannelCount(); ++i)
    {
        Channel &channel = channels[i];
        if (channel.origin != origin)
            continue;
        if (sound_module != nullptr && channel.handle != NO_SOUND_HANDLE)
            sound_module->StopSound(channel.handle);
        LowerUseCount(channel.sound);
        channel.handle = NO_SOUND_HANDLE;
        channel.origin = nullptr;
        if (ambient_channel == i)
            ambient_channel = -1;
    }
}

void S_StopObjectSound(void *origin)
{
    if (sound_stop_observer != nullptr)
        sound_stop_observer(origin);
    StopOrigin(origin);
}

// The steal position starts afresh with the table, so that what a level
// or a key frame hears does not depend on the sounds before it.
void S_StopAllChannels()
{
    // Every record, not only the first snd_channels: a count lowered in the
    // menu must not leave a channel holding a removed object as its origin.
    for (Channel &channel : channels)
        if (channel.handle != NO_SOUND_HANDLE && channel.origin != nullptr)
            StopOrigin(channel.origin);
    // Wipes what StopOrigin leaves behind, such as old sound numbers and priorities.
    for (Channel &channel : channels)
        channel = Channel{};
    ambient_channel = -1;
    steal_position = 0;
}

void S_ClearChannels()
{
    S_StopAllChannels();
}

void S_MuteForFocus(bool focused)
{
    if (focused)
    {
        if (music_module != nullptr)
            music_module->SetMusicVolume(music_volume * 8);
        // The curve was zeroed when focus was lost, so it is rebuilt from the lump at the present
        // sfx_volume.
        S_LoadSoundCurve();
        return;
    }
    for (int i = 0; i < S_ChannelCount(); ++i)
        if (channels[i].origin != nullptr)
            StopOrigin(channels[i].origin);
    for (int i = 0; i < S_ChannelCount(); ++i)
        channels[i] = Channel{};
    ambient_channel = -1;
    if (music_module != nullptr)
        music_module->SetMusicVolume(0);
    // Sounds started while unfocused take their volume from this curve and so come out at 0;
    // S_StartAmbientSound, which does not, tests the first entry instead.
    memset(sound_curve, 0, sizeof(sound_curve));
}

static int FirstFreeChannel()
{
    for (int i = 0; i < S_ChannelCount(); ++i)
        if (channels[i].origin == nullptr)
            return i;
    return -1;
}

static int32_t LookUpLump(int32_t sound)
{
    SfxInfo &row = sound_table[sound];
    // A lump number of 0 means not looked up yet; the answer is kept in the row for later starts.
    if (row.lumpnum == 0 && sound_module != nullptr)
        row.lumpnum = sound_module->GetSfxLumpNum(&row);
    return row.lumpnum;
}

static int32_t StartOnModule(int32_t sound, int channel, int32_t volume, int32_t separation, int32_t pitch)
{
    if (sound_module == nullptr)
        return NO_SOUND_HANDLE;
    const int handle = sound_module->StartSound(&sound_table[sound], channel, volume, separation, pitch);
    // Any negative result is folded into the one value the channel code tests for. Handle 0 is
    // valid.
    return handle < 0 ? NO_SOUND_HANDLE : handle;
}

// The order of the steps matters: the sound's own limit, then the origin's previous sound, then
// the ambient class, then a free channel, and stealing last. A null origin plays at the listener,
// and any step may drop the sound without telling the caller.
void S_StartObjectSound(void *origin, int32_t sound)
{
    if (sound_start_observer != nullptr)
        sound_start_observer(origin, sound);
    if (DrawingSuppressed() || sound <= 0 || sound >= NUMSFX || sfx_volume == 0)
        return;
    MapObject *listener = S_GetListener();
    if (origin == nullptr)
        origin = listener;
    const SfxInfo &row = sound_table[sound];
    const int count = S_ChannelCount();

    const int32_t distance = S_ListenerDistance(listener, origin);
    if (distance >= SOUND_CURVE_LENGTH)
        return;
    // A row priority of 32 at 500 units gives 32 * (10 - 3) = 224. The distance is below 1600
    // here, so the factor never falls under 1.
    const int32_t priority = row.priority * (10 - (distance < 0 ? 0 : distance) / 160);

    // The sound's own channel limit: at the limit, the weakest of its
    // channels (the last of equals) gives way, or the sound does not start.
    if (row.numchannels != -1)
    {
        int held = 0;
        int weakest = -1;
        // Starting from the new sound's priority means weakest stays -1 when every held channel
        // outranks it. With a limit of 2 and channels at 100 and 300, a new sound at 200 replaces
        // the one at 100; against 300 and 300 it is dropped.
        int32_t lowest = priority;
        for (int i = 0; i < count; ++i)
        {
            if (channels[i].sound != sound || channels[i].origin == nullptr)
                continue;
            ++held;
            if (channels[i].priority <= lowest)
            {
                lowest = channels[i].priority;
                weakest = i;
            }
        }
        if (held >= row.numchannels)
        {
            if (weakest < 0)
                return;
            TakeOver(weakest);
        }
    }

    // A monster's or a sector's new sound cuts off its previous one; the
    // players' bodies keep theirs.
    int chosen = -1;
    if (origin == &blank_listener || !BelongsToAPlayer(origin))
    {
        for (int i = 0; i < count; ++i)
        {
            if (channels[i].origin == origin)
            {
                chosen = i;
                // This frees all the origin's channels, and the first of them is reused below
                // without a search. If one was the ambient channel, ambient_channel is now -1 and
                // cannot block the new sound.
                StopOrigin(origin);
                break;
            }
        }
    }

    if (sound >= FIRST_AMBIENT_CLASS_SOUND)
    {
        if (ambient_channel != -1)
        {
            const int32_t playing = channels[ambient_channel].sound;
            // The plain table priorities are compared, without distance, and a tie keeps the
            // playing sound.
            if (playing > 0 && playing < NUMSFX && row.priority <= sound_table[playing].priority)
                return;
        }
        ambient_channel = -1;
    }

    if (chosen < 0)
        chosen = FirstFreeChannel();
    if (chosen < 0)
    {
        // The start point moves on by one at each attempt, even a failed one, so equal channels
        // take turns at being replaced. With 8 channels, position 7 wraps to 0; the test also
        // brings the position back in range after the count is lowered.
        steal_position = steal_position + 1 >= count ? 0 : steal_position + 1;
        for (int step = 0; step < count; ++step)
        {
            const int i = (steal_position + step) % count;
            // The first channel met that does not outrank the new sound is taken, not the weakest
            // of all.
            if (channels[i].priority <= priority)
            {
                chosen = i;
                break;
            }
        }
        if (chosen < 0)
            return;
        TakeOver(chosen);
    }

    LookUpLump(sound);
    const int32_t volume = CurveVolume(distance);
    // A sound at the listener itself has no direction, so it gets the fixed middle value.
    const int32_t separation = origin == listener ? 128 : S_Separation(listener, origin);
    // Two separate statements fix the order of the random draws, which one expression would leave
    // open. Pitch ends up between 120 and 134: draws of 5 and 2 give 127 + 5 - 2 = 130.
    const int first = S_NextRandom();
    const int second = S_NextRandom();
    const int32_t pitch = (127 + (first & 7) - (second & 7)) & 255;

    Channel &channel = channels[chosen];
    channel.handle = StartOnModule(sound, chosen, volume, separation, pitch);
    channel.pitch = pitch;
    channel.priority = priority;
    channel.origin = origin;
    channel.sound = sound;
    if (sound >= FIRST_AMBIENT_CLASS_SOUND)
        ambient_channel = chosen;
    // Balanced by LowerUseCount when the sound is stopped, replaced or found finished.
    RaiseUseCount(sound);
}

// Plays at the listener on a free channel only and never steals one. The volume comes from
// ambient_volume instead of the curve.
void S_StartAmbientSound(int32_t sound)
{
    if (ambient_sound_observer != nullptr)
        ambient_sound_observer(sound, ambient_volume);
    if (DrawingSuppressed() || sound <= 0 || sound >= NUMSFX || sfx_volume == 0 || sound_curve[0] == 0 ||
        ambient_volume == 0)
        return;
    const int chosen = FirstFreeChannel();
    if (chosen < 0)
        return;
    LookUpLump(sound);
    const int first = S_NextRandom();
    const int second = S_NextRandom();
    const int32_t pitch = (127 + (second & 3) - (first & 3)) & 255;
    // With sfx_volume 7 and ambient_volume 100 this is 8 * 100 / 16 = 50.
    int32_t volume = (sfx_volume + 1) * ambient_volume / 16;
    if (volume > kMaxVolume)
        volume = kMaxVolume;

    Channel &channel = channels[chosen];
    channel.handle = StartOnModule(sound, chosen, volume, 128, pitch);
    channel.pitch = pitch;
    // The lowest useful priority, so an object sound whose row priority is at least 1 can take
    // this channel over.
    channel.priority = 1;
    // S_UpdateSounds leaves channels at the listener alone, which preserves the volume set here.
    channel.origin = S_GetListener();
    channel.sound = sound;
    RaiseUseCount(sound);
}

// A wind's or waterfall's continuous sound: heard at its distance (held
// inside the curve) on the first free channel, outside the priority rules.
void S_StartAmbientThingSound(void *source, int32_t sound)
{
    if (ambient_thing_sound_observer != nullptr)
        ambient_thing_sound_observer(source, sound);
    if (sound <= 0 || sound >= NUMSFX || sfx_volume == 0 || (MenuActive && paused))
        return;
    MapObject *listener = S_GetListener();
    const int32_t separation = source == listener ? 128 : S_Separation(listener, source);
    int32_t distance = S_ListenerDistance(listener, source);
    // A source 5000 units away is treated as 1599 and still started, where S_StartObjectSound
    // would drop it.
    distance = distance < 0 ? 0 : distance >= SOUND_CURVE_LENGTH ? SOUND_CURVE_LENGTH - 1 : distance;
    const int chosen = FirstFreeChannel();
    if (chosen < 0)
        return;
    const int first = S_NextRandom();
    const int second = S_NextRandom();
    Channel &channel = channels[chosen];
    channel.pitch = ((first & 7) - (second & 7) + 127) & 255;
    channel.handle = StartOnModule(sound, chosen, CurveVolume(distance), separation, channel.pitch);
    channel.origin = source;
    channel.sound = sound;
    RaiseUseCount(sound);
}

// The argument is ignored; the listener comes from S_GetListener.
void S_UpdateSounds(MapObject *)
{
    if (sound_module != nullptr)
        sound_module->Update();
    // Polled before the sfx_volume test, so music keeps being served with effects turned off.
    if (active_music_module != nullptr && active_music_module->Poll != nullptr)
        active_music_module->Poll();
    if (sfx_volume == 0)
        return;
    MapObject *listener = S_GetListener();

    for (int i = 0; i < S_ChannelCount(); ++i)
    {
        Channel &channel = channels[i];
        if (channel.handle == NO_SOUND_HANDLE || channel.sound <= 0 || channel.sound >= NUMSFX ||
            sound_table[channel.sound].usefulness == -1)
            continue;
        // A finished sound gives its channel back here, and its cleared origin makes the next test
        // skip it. A null sound_module takes the same path, so the module calls further down are
        // never reached without one.
        if (sound_module == nullptr || !sound_module->SoundIsPlaying(channel.handle))
        {
            LowerUseCount(channel.sound);
            channel.sound = 0;
            channel.handle = NO_SOUND_HANDLE;
            channel.origin = nullptr;
            if (ambient_channel == i)
                ambient_channel = -1;
        }
        if (channel.origin == nullptr || channel.sound == 0 || channel.origin == listener || listener == nullptr)
            continue;
        const int32_t distance = S_ListenerDistance(listener, channel.origin);
        if (distance >= SOUND_CURVE_LENGTH)
        {
            StopOrigin(channel.origin);
            continue;
        }
        sound_module->UpdateSoundParams(channel.handle, CurveVolume(distance), S_Separation(listener, channel.origin));
        // The factor drops every 256 units here, against 160 in S_StartObjectSound. At 1500 units
        // a sound starts with factor 1 and has 5 after an update, which makes it harder to
        // replace.
        channel.priority = (10 - (distance < 0 ? 0 : distance) / 256) * sound_table[channel.sound].priority;
    }
}

// ---- Songs

static bool LumpExists(const char *name)
{
    // A row may have a null alternative, so null is tested before the name is looked up.
    return name != nullptr && W_CheckNumForName(DEH_LookupString(name)) > 0;
}

static const char *SongLumpName(const SongInfo &row)
{
    const char *name = LumpExists(row.alternative) ? row.alternative : row.main;
    // A chosen set applies only when its data is present; otherwise the name picked above stands.
    if (system_variables.snd_remaster_ost == 1 && remix_music_present)
        name = row.remix;
    else if (system_variables.snd_remaster_ost == 2 && classic_music_present)
        name = row.classic;
    return DEH_LookupString(name);
}

void S_StopSong()
{
    S_StopLumpSong();
    current_song = -1;
}

// Asking for the current song again does nothing unless song_restart is set, not even a change of
// looping. A number outside the table just stops the music.
void S_StartSong(int32_t song, bool looping)
{
    if ((DrawingSuppressed() || DemoWarpTarget != 0) && !demo_skip_request)
        return;
    if (song == current_song && !song_restart)
        return;
    S_StopSong();
    if (song < 0 || song >= NUMSONGS)
        return;

    const char *name = SongLumpName(song_table[song]);
    const int32_t lump = W_CheckNumForName(name);
    // Must follow S_StopSong, which resets current_song to -1.
    current_song = song;
    current_song_looping = looping;
    if (lump < 0)
    {
        // Data without the song plays nothing for it, with one warning; the
        // song counts as current so a screen's repeated start stays quiet.
        static bool warned[NUMSONGS];
        if (!warned[song])
        {
            warned[song] = true;
            fprintf(stderr, "S_StartSong: %s not found; the song is not played\n", name);
        }
        return;
    }
    S_PlayLumpSong(lump, looping);
}

void S_PauseMusic()
{
    if (active_music_module != nullptr)
        active_music_module->PauseMusic();
    // Recorded even with no active module, so the flag reflects the request.
    music_paused = 1;
}

void S_ResumeMusic()
{
    if (active_music_module != nullptr)
        active_music_module->ResumeMusic();
    music_paused = 0;
}

// S_Init registers this to run at exit. The song is stopped before I_ShutdownSound closes the
// sound system.
void S_ShutdownAudio()
{
    if (active_music_module != nullptr)
        active_music_module->StopSong();
    S_StopSong();
    I_ShutdownSound();
}

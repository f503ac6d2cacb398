// The third game's sound layer: the channel choice by origin, free channel
// and distance-weighted priority with a rotating steal position, the sound
// curve, the per-update volume and direction of every playing sound, the
// sound information script and the songs by map or by name.
// Unlike the second game's sound control: no per-sound channel limits and no
// ambient class, priorities fall by a tenth every 202 units of 2025, every
// start names its volume, and the songs come from the map information.
#include "sarvo/flow/sound_layer.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "config/game_variables.h"
#include "config/system_variables.h"
#include "core/string_helpers.h"
#include "core/system.h"
#include "core/zone.h"
#include "engine/flow/sound_geometry.h"
#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/flow/map_info.h"
#include "sarvo/flow/script_lexer.h"
#include "sarvo/flow/sound_sequences.h"
#include "sarvo/play/map_object.h"
#include "sarvo/render/renderer_services.h"
#include "sound/song_routing.h"
#include "sound/sound.h"
#include "w_wad/lump_directory.h"

/* ---------------------------------------------------------------------------
 * Module state. Channels with an origin are the used ones; a used channel's
 * sound is a row of the table.
 * ------------------------------------------------------------------------- */

SoundChannel Channel[kMaxSoundChannels];
int32_t channel_rotor = 0;
int32_t sound_volume = 0;
int32_t song_volume = 0;
int32_t current_song_map = -1;
int32_t music_paused = 0;
int32_t song_restart = 0;
int32_t sound_muted = 0;

const Soundtrack soundtrack_table[kSoundtrackRows] = {
    {"Winnowr", "R_WINNOW", "O_WINNOW"}, {"Jachr", "R_JACH", "O_JACH"},
    {"Wutzitr", "R_WUTZIT", "O_WUTZIT"}, {"Falconr", "R_FALCON", "O_FALCON"},
    {"Levelr", "R_LEVEL", "O_LEVEL"},    {"Chartr", "O_CHART", "O_CHART"},
    {"Swampr", "R_SWAMP", "O_SWAMP"},    {"Deepr", "R_DEEP", "O_DEEP"},
    {"Fubasr", "R_FUBAS", "O_FUBAS"},    {"Grover", "R_GROVE", "O_GROVE"},
    {"Fortr", "R_FORT", "O_FORT"},       {"Foojar", "R_FOOJA", "O_FOOJA"},
    {"Sixater", "R_SIXATE", "O_SIXATE"}, {"Wobabyr", "R_WOBABY", "O_WOBABY"},
    {"Cryptr", "R_CRYPT", "O_CRYPT"},    {"Fantar", "R_FANTA", "O_FANTA"},
    {"Blechr", "R_BLECH", "O_BLECH"},    {"Voidr", "R_VOID", "O_VOID"},
    {"Chap_1r", "R_CHAP_1", "O_CHAP_1"}, {"Chap_2r", "O_CHAP_2", "O_CHAP_2"},
    {"Chap_3r", "R_CHAP_3", "O_CHAP_3"}, {"Chap_4r", "R_CHAP_4", "O_CHAP_4"},
    {"Chippyr", "R_CHIPPY", "O_CHIPPY"}, {"Percr", "R_PERC", "O_PERC"},
    {"Secretr", "R_SECRET", "O_SECRET"}, {"Bonesr", "R_BONES", "O_BONES"},
    {"Octor", "R_OCTO", "O_OCTO"},       {"Rithmr", "R_RITHM", "O_RITHM"},
    {"Stalkr", "R_STALK", "O_STALK"},    {"Borkr", "R_BORK", "O_BORK"},
    {"Crucibr", "R_CRUCIB", "O_CRUCIB"}, {"sarvo", "R_SARVO", "O_SARVO"},
    {"hub", "R_HUB", "O_HUB"},           {"hall", "R_HALL", "O_HALL"},
    {"orb", "R_ORB", "O_ORB"},           {"chess", "R_CHESS", "O_CHESS"},
};

// The sound curve: one attenuation byte per map unit; distances past the
// lump's end (a short lump) are silent.
static const uint8_t *sound_curve = nullptr;
static int32_t sound_curve_length = 0;

// The registered song: its module handle and its cached lump (-1 none).

static MapObject blank_origin;

static constexpr int32_t kMaxVolume = 127;

/* ---------------------------------------------------------------------------
 * The listener and where a sound is heard
 * ------------------------------------------------------------------------- */

MapObject *S_GetListener()
{
    if (displayplayer >= 0 && displayplayer < kSarvoPlayerSlots && players[displayplayer].mo != nullptr)
        return players[displayplayer].mo;
    blank_origin.x = blank_origin.y = blank_origin.z = 0;
    return &blank_origin;
}

// Sectors' and polyobjects' origins mirror only a map object's head; their
// thinker is never the map objects' one.
static bool IsPlayerObject(const MapObject *origin)
{
    return origin != &blank_origin && P_IsMapObject(&origin->thinker) && origin->player != nullptr;
}

int64_t S_ListenerDistance(const MapObject *listener, const MapObject *origin)
{
    const int64_t dz = system_variables.aud_z_axis_sfx ? int64_t(origin->z) - listener->z : 0;
    return S_ApproxDistance(int64_t(origin->x) - listener->x, int64_t(origin->y) - listener->y, dz) >> 16;
}

static int32_t Separation(const MapObject *listener, const MapObject *origin)
{
    return S_SeparationOfAngle(R_AngleBetweenPoints(listener->x, listener->y, origin->x, origin->y) - view_angle);
}

static int32_t CurveAt(int64_t distance)
{
    return distance >= 0 && distance < sound_curve_length ? sound_curve[distance] : 0;
}

// The module's volume: curve x sound volume x volume x 8 / 16384, at most
// 127, and 0 when the product without the 8 has bit 28 set.
static int32_t ModuleVolume(int32_t curve, int32_t volume)
{
    const int64_t product = int64_t(curve) * sound_volume * volume;
    if (product < 0 || (product & (int64_t(1) << 28)) != 0)
        return 0;
    const int64_t scaled = (product * 8) >> 14;
    return scaled > kMaxVolume ? kMaxVolume : int32_t(scaled);
}

static int32_t PriorityAt(int32_t sound, int64_t distance)
{
    return S_sfx[sound].priority * int32_t(10 - distance / 202);
}

/* ---------------------------------------------------------------------------
 * Channels
 * ------------------------------------------------------------------------- */

static int ChannelCount()
{
    const int32_t count = system_variables.snd_channels;
    return count < 0 ? 0 : count > kMaxSoundChannels ? kMaxSoundChannels : count;
}

static void LowerUsefulness(int32_t sound)
{
    if (sound > 0 && sound < NUMSFX && S_sfx[sound].usefulness > 0)
        --S_sfx[sound].usefulness;
}

void S_StopObjectSound(MapObject *origin)
{
    if (origin == nullptr)
        return;
    // Every record, not only the first snd_channels: a count lowered in the
    // menu must not leave a removed object as a channel's origin.
    for (SoundChannel &channel : Channel)
    {
        if (channel.origin != origin)
            continue;
        if (sound_module != nullptr && channel.handle != kNoSoundHandle)
            sound_module->StopSound(channel.handle);
        LowerUsefulness(channel.sound);
        channel.handle = kNoSoundHandle;
        channel.origin = nullptr;
    }
}

void S_StopAllChannels()
{
    for (SoundChannel &channel : Channel)
        if (channel.handle != kNoSoundHandle && channel.origin != nullptr)
            S_StopObjectSound(channel.origin);
    for (SoundChannel &channel : Channel)
        channel = SoundChannel{nullptr, 0, kNoSoundHandle, 0, 0, 0};
}

// The channel a new sound of `origin` at `priority` plays on, or -1.
static int ChooseChannel(MapObject *origin, int32_t priority)
{
    const int count = ChannelCount();
    if (count == 0)
        return -1;
    // A monster's or a sector's new sound cuts off its previous one; the
    // players' bodies keep theirs.
    if (!IsPlayerObject(origin))
    {
        for (int i = 0; i < count; ++i)
        {
            if (Channel[i].origin == origin)
            {
                S_StopObjectSound(origin);
                return i;
            }
        }
    }
    for (int i = 0; i < count; ++i)
        if (Channel[i].origin == nullptr)
            return i;
    channel_rotor = channel_rotor + 1 >= count ? 0 : channel_rotor + 1;
    for (int step = 0; step < count; ++step)
    {
        const int i = (channel_rotor + step) % count;
        if (Channel[i].priority > priority)
            continue;
        SoundChannel &taken = Channel[i];
        if (taken.handle != kNoSoundHandle)
        {
            if (sound_module != nullptr && sound_module->SoundIsPlaying(taken.handle))
                sound_module->StopSound(taken.handle);
            LowerUsefulness(taken.sound);
        }
        return i;
    }
    return -1;
}

void S_StartSoundAtVolume(MapObject *origin, int32_t sound, int32_t volume)
{
    if (sound <= 0 || sound >= NUMSFX || sound_volume == 0 || sound_muted || volume == 0)
        return;
    MapObject *listener = S_GetListener();
    if (origin == nullptr)
        origin = listener;
    const int64_t distance = S_ListenerDistance(listener, origin);
    if (distance >= kMaxSoundDistance)
        return;
    const int32_t priority = PriorityAt(sound, distance);
    const int chosen = ChooseChannel(origin, priority);
    if (chosen < 0)
        return;

    SoundChannel &channel = Channel[chosen];
    channel.origin = origin;
    const int32_t curve = CurveAt(distance);
    int32_t separation = origin == listener || system_variables.snd_monosfx ? 128 : Separation(listener, origin);
    separation = separation < 0 ? 0 : separation > 254 ? 254 : separation;
    SfxInfo &row = S_sfx[sound];
    int32_t pitch = 127;
    if (row.pitch != 0)
    {
        const int first = S_NextRandom();
        const int second = S_NextRandom();
        pitch = 127 + (first & 7) - (second & 7);
    }
    if (row.lumpnum == 0)
        row.lumpnum = sound_module != nullptr ? sound_module->GetSfxLumpNum(&row) : 0;
    int32_t handle = kNoSoundHandle;
    if (sound_module != nullptr)
    {
        handle = sound_module->StartSound(&row, chosen, ModuleVolume(curve, volume), separation, pitch);
        if (handle < 0)
            handle = kNoSoundHandle;
    }
    channel.sound = sound;
    channel.handle = handle;
    channel.volume = volume;
    channel.pitch = pitch;
    channel.priority = priority;
    row.usefulness = row.usefulness < 0 ? 1 : row.usefulness + 1;
}

// Scripts and locks name their sounds: the first whose name matches
// exactly, case included; 0 (no sound) for none.
int32_t S_GetSoundID(const char *name)
{
    for (int32_t i = 1; i < NUMSFX; ++i)
        if (strcmp(S_sfx[i].tag_name, name) == 0)
            return i;
    return 0;
}

int32_t S_SoundIsPlaying(MapObject *origin, int32_t sound)
{
    if (sound_module == nullptr)
        return 0;
    for (const SoundChannel &channel : Channel)
    {
        if (channel.origin == origin && channel.sound == sound && channel.handle != kNoSoundHandle &&
            sound_module->SoundIsPlaying(channel.handle))
            return 1;
    }
    return 0;
}

void S_UpdateSounds(MapObject *listener)
{
    if (sound_module != nullptr)
        sound_module->Update();
    if (active_music_module != nullptr && active_music_module->Poll != nullptr)
        active_music_module->Poll();
    if (sound_volume == 0)
        return;
    SN_UpdateActiveSequences();

    for (int i = 0; i < ChannelCount(); ++i)
    {
        SoundChannel &channel = Channel[i];
        if (channel.handle == kNoSoundHandle || channel.sound <= 0 || channel.sound >= NUMSFX ||
            S_sfx[channel.sound].usefulness == -1)
            continue;
        if (sound_module == nullptr || !sound_module->SoundIsPlaying(channel.handle))
        {
            LowerUsefulness(channel.sound);
            channel.origin = nullptr;
            channel.sound = 0;
            channel.handle = kNoSoundHandle;
        }
        if (channel.origin == nullptr || channel.sound == 0 || channel.origin == listener || listener == nullptr)
            continue;
        const int64_t distance = S_ListenerDistance(listener, channel.origin);
        if (distance >= kMaxSoundDistance)
        {
            S_StopObjectSound(channel.origin);
            continue;
        }
        int32_t separation = Separation(listener, channel.origin);
        separation = separation < 0 ? 0 : separation > 254 ? 254 : separation;
        sound_module->UpdateSoundParams(channel.handle, ModuleVolume(CurveAt(distance), channel.volume), separation);
        channel.priority = PriorityAt(channel.sound, distance);
    }
}

void S_MuteForFocus(int32_t focused)
{
    if (focused)
    {
        sound_volume = sfx_volume;
        S_SetMusicVolume(music_volume);
        return;
    }
    S_StopAllChannels();
    sound_volume = 0;
    S_SetMusicVolume(0);
}

/* ---------------------------------------------------------------------------
 * Songs
 * ------------------------------------------------------------------------- */

void S_StopSong()
{
    S_StopLumpSong();
    current_song_map = -1;
}

// The lump a song name plays: the chosen other soundtrack's when its set is
// present and it has the song, else the name itself.
static const char *SoundtrackLump(const char *name)
{
    for (const Soundtrack &row : soundtrack_table)
    {
        if (strcasecmp(row.name, name) != 0)
            continue;
        const int32_t choice = system_variables.snd_remaster_ost;
        if (choice == 1 && remixMusicPresent && W_CheckNumForName(row.first) >= 0)
            return row.first;
        if (choice == 2 && origMusicPresent && W_CheckNumForName(row.second) >= 0)
            return row.second;
        break;
    }
    return name;
}

static void PlaySongLump(const char *name, int32_t looping)
{
    const int32_t lump = W_GetNumForName(SoundtrackLump(name));
    S_PlayLumpSong(lump, looping != 0);
}

void S_StartSong(int32_t map)
{
    if (sound_muted || (map == current_song_map && !song_restart))
        return;
    S_StopSong();
    const char *name = P_GetMapSongLump(map);
    if (strcasecmp(name, "DEFSONG") == 0)
        return;
    PlaySongLump(name, 1);
    current_song_map = map;
}

void S_StartSongName(const char *name, int32_t looping)
{
    if (name == nullptr || sound_muted)
        return;
    S_StopSong();
    // The lump is kept (map number -1) so that the next song can release it.
    PlaySongLump(name, looping);
}

void S_PauseMusic()
{
    if (active_music_module != nullptr)
        active_music_module->PauseMusic();
    music_paused = 1;
}

void S_ResumeMusic()
{
    if (active_music_module != nullptr)
        active_music_module->ResumeMusic();
    music_paused = 0;
}

void S_SetMusicVolume(int32_t volume)
{
    song_volume = volume;
    I_SetMusicVolume(volume * 8);
    if (volume == 0)
        S_PauseMusic();
    else if (music_paused)
        S_ResumeMusic();
}

void S_Shutdown()
{
    S_StopSong();
    I_ShutdownSound();
}

/* ---------------------------------------------------------------------------
 * Start-up
 * ------------------------------------------------------------------------- */

void S_Init()
{
    const int32_t curve_lump = W_GetNumForName("SNDCURVE");
    sound_curve = static_cast<const uint8_t *>(W_CacheLumpNum(curve_lump, PU_STATIC));
    sound_curve_length = W_LumpLength(curve_lump);
    if (sound_curve_length > kMaxSoundDistance)
        sound_curve_length = kMaxSoundDistance;
    if (system_variables.snd_channels > kMaxSoundChannels)
        system_variables.snd_channels = kMaxSoundChannels;
    sound_volume = sfx_volume;
    song_volume = music_volume;
    I_SetMusicVolume(song_volume * 8);
    I_AtExit(S_Shutdown, 1);
    if (snd_pitchshift == -1)
        snd_pitchshift = 1;
    if (sound_module != nullptr && sound_module->CacheSounds != nullptr)
        sound_module->CacheSounds(S_sfx, NUMSFX);
    S_StopAllChannels();
    S_StartSong(current_song_map);
}

static void SetLumpName(SfxInfo &row, const char *name)
{
    M_StringCopy(row.name, name[0] == '?' ? "default" : name, sizeof(row.name));
}

void S_InitScript()
{
    SC_OpenByType("SNDINFO", kScriptFromLump);
    while (SC_GetString())
    {
        if (sc_String[0] == '$')
        {
            if (strcasecmp(sc_String, "$ARCHIVEPATH") == 0)
            {
                SC_MustGetString();
            }
            else if (strcasecmp(sc_String, "$MAP") == 0)
            {
                SC_MustGetNumber();
                const int32_t map = sc_Number;
                SC_MustGetString();
                if (map >= 1 && map <= MapCount)
                {
                    char song[10];
                    M_StringCopy(song, sc_String, sizeof(song));
                    P_PutMapSongLump(map, song);
                }
            }
            continue;
        }
        int found = -1;
        for (int i = 0; i < NUMSFX && found < 0; ++i)
            if (strcmp(S_sfx[i].tag_name, sc_String) == 0)
                found = i;
        if (found < 0)
        {
            // A name this game does not have: its lump name goes unread.
            SC_GetString();
            continue;
        }
        SC_MustGetString();
        SetLumpName(S_sfx[found], sc_String);
    }
    SC_Close();
    for (SfxInfo &row : S_sfx)
        if (row.name[0] == '\0')
            M_StringCopy(row.name, "default", sizeof(row.name));
}

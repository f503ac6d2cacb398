/*
 * Tests a song's first bytes to pick a module, then starts it there and leaves active_music_module
 * on that choice, so later stop calls reach the module that holds the handle. The lump functions
 * remember one lump and its handle between calls. S_PlayLumpSong overwrites both, so a playing
 * lump song has to be stopped first.
 */
#include "sound/song_routing.h"

#include <cstdint>
#include <cstring>

#include "core/zone.h"
#include "sound/sound.h"
#include "w_wad/lump_directory.h"

static void *lump_song_handle = nullptr;
static int32_t lump_song_lump = -1;

static bool IsMidiOrMus(const uint8_t *data, int length)
{
    if (length <= 4)
        return false;
    return memcmp(data, "MThd", 4) == 0 || memcmp(data, "MUS\x1a", 4) == 0;
}

void *S_RouteAndPlaySong(const void *data, int length, bool looping)
{
    if (music_packs_active)
    {
        void *handle = music_pack_module.RegisterSong(data, length);
        // Null falls through to the choice by format; the active module changes only after the
        // pack module has taken the song.
        if (handle != nullptr)
        {
            active_music_module = &music_pack_module;
            active_music_module->PlaySong(handle, looping);
            return handle;
        }
    }

    void *handle;
    if (!IsMidiOrMus(static_cast<const uint8_t *>(data), length))
    {
        active_music_module = &music_sdl_module;
        handle = active_music_module->RegisterSong(data, length);
    }
    else
    {
        active_music_module = music_module;
        handle = music_module != nullptr ? music_module->RegisterSong(data, length) : nullptr;
    }
    if (active_music_module != nullptr)
        active_music_module->PlaySong(handle, looping);
    return handle;
}

void S_PlayLumpSong(int32_t lump, bool looping)
{
    const void *data = W_CacheLumpNum(lump, PU_STATIC);
    lump_song_lump = lump;
    lump_song_handle = S_RouteAndPlaySong(data, W_LumpLength(lump), looping);
}

void S_StopLumpSong()
{
    if (lump_song_lump >= 0)
    {
        if (active_music_module != nullptr)
        {
            active_music_module->StopSong();
            active_music_module->UnRegisterSong(lump_song_handle);
        }
        // The lump stays held until the module has let go of the song.
        W_ReleaseLumpNum(lump_song_lump);
    }
    lump_song_handle = nullptr;
    lump_song_lump = -1;
}

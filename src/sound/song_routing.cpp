#include "sound/song_routing.h"

#include <cstdint>
#include <cstring>

#include "sound/sound.h"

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

// The third game's sound layer.
#pragma once
#include <cstdint>

// Stops the song, unregistering and forgetting a registered one.
void S_StopSong();
// The map's song; a music lump by name.
void S_StartSong(int32_t map);
void S_StartSongName(const char *name, bool looping);
void S_StopAllChannels();

// The third game's sound layer as the game flow starts sounds: by sound
// number, for an origin or (null) the listener, at volume 0-127.
#pragma once
#include <cstdint>

struct MapObject;

constexpr int32_t SFX_DOOR_CLOSE_LIGHT = 43;
constexpr int32_t SFX_TELEPORT = 54;
constexpr int32_t SFX_CHAT = 239;

void S_StartSoundAtVolume(MapObject *origin, int32_t sound, int32_t volume);
void S_StopAllChannels();
void S_StartSongName(const char *name, bool looping);
void S_PauseSound();
void S_ResumeSound();

// What the play simulation reads of the game flow above it, set up once at
// start-up: the switch textures with their sounds, the button list and the
// terrain type of every flat.
#pragma once
#include <cstdint>

constexpr int kMaxSwitches = 50;
// Pairs of texture numbers (off, on), ended by -1.
extern int32_t switch_list[kMaxSwitches * 2 + 1];
extern int32_t switch_sounds[kMaxSwitches];
extern int32_t num_switches;

struct Button
{
    int32_t line;  // an index into the level's lines, -1 when the slot is free
    int32_t where;
    int32_t texture;
    int32_t timer;
    int32_t sound_origin;
};
extern Button *button_list;
extern int32_t max_buttons;

// Terrain types: 0 solid, 1 ice, 3 water, 4 lava, 5 sludge.
extern int32_t *terrain_types;  // flat count + 1 entries

struct MapObject;
// Stops every sound whose origin is the object (it is being removed).
void S_StopObjectSound(MapObject *origin);

// The game being played, as the game flow keeps it.
constexpr int kSarvoPlayerSlots = 8;
extern int32_t gamemap;
extern int32_t gameskill;
extern int32_t demorecording;
extern int32_t demoplayback;
extern int32_t netgame;
extern int32_t deathmatch;
extern int32_t nomonsters;
extern int32_t playeringame[kSarvoPlayerSlots];
extern int32_t PlayerClass[kSarvoPlayerSlots];
// The map's name from the map information.
const char *P_GetMapName(int32_t map);

struct SoundOrigin;
// Sound sequences (numbers 0-9 a sector's or polyobject's platform sequence,
// 10-19 its door sequence): starting one stops the origin's current one.
void SN_StartSequence(SoundOrigin *origin, int32_t sequence);
void SN_StopSequence(SoundOrigin *origin);

// Starts the sound number positioned at the origin (null: the listener, at
// full volume everywhere) at volume 0-127.
void S_StartSoundAtVolume(MapObject *origin, int32_t sound, int32_t volume);
// Whether that sound is playing on that origin.
bool S_SoundIsPlaying(MapObject *origin, int32_t sound);
// Monsters and missiles stand still while it is set (a cheat).
extern int32_t freeze_mode;
// The player at this seat.
extern int32_t consoleplayer;
// The player whose view is shown.
extern int32_t displayplayer;

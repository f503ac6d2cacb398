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

// The player whose view the program shows.
extern int32_t consoleplayer;

struct Player;
// Shows the player a message that ordinary messages do not replace (a
// script's or a lock's): the text (copied, at most 79 characters) for tics
// tics, in yellow or not.
void P_SetUltimateMessage(Player *player, const char *message, int32_t tics, bool yellow);

// The number of the first sound whose name equals name exactly, case
// included; 0 for none.
int32_t S_GetSoundID(const char *name);
// Starts the sound at volume 0-127 from the origin (null: the listener).
void S_StartSoundAtVolume(MapObject *origin, int32_t sound, int32_t volume);
// Starts the first sound sequence whose name equals name exactly at the
// origin; an unknown name starts nothing.
void SN_StartSequenceName(MapObject *origin, const char *name);
// Asks the game ticker to leave the level for the map (-1 ends the game) at
// the start position.
void G_LeaveLevel(int32_t map, int32_t position);

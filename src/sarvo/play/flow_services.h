// What the play simulation reads of the game flow above it, set up once at
// start-up: the switch textures with their sounds, the button list and the
// terrain type of every flat.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"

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

// Sound numbers of the sound table that the play simulation starts by name.
constexpr int32_t SFX_PLAYER_FIGHTER_FALLING_SCREAM = 27;
constexpr int32_t SFX_PLAYER_CLERIC_FALLING_SCREAM = 28;
constexpr int32_t SFX_PLAYER_MAGE_FALLING_SCREAM = 29;
constexpr int32_t SFX_DOOR_CLOSE_LIGHT = 43;
constexpr int32_t SFX_TELEPORT = 54;
constexpr int32_t SFX_PIG_ACTIVE1 = 125;
constexpr int32_t SFX_PIG_ACTIVE2 = 126;
constexpr int32_t SFX_LAVA_SIZZLE = 190;

// Starts the sound at the object (null: at the listener), volume 0-127.
void S_StartSoundAtVolume(MapObject *origin, int32_t sound, int32_t volume);
bool S_SoundIsPlaying(MapObject *origin, int32_t sound);

// The console player's frame-level turning: the pending 16-bit turn that the
// player movement folds into the local angle, and that angle before the
// last think.
struct LocalViewAngle
{
    int16_t pending_turn;
    uint32_t angle;
    uint32_t previous_angle;
};
extern LocalViewAngle local_view_angle;

// The free camera of spectator mode; while not spectating the player think
// keeps it at the console player's eyes.
struct SpectatorCamera
{
    fixed_t x, y, z;
    uint32_t angle;
};
extern SpectatorCamera spectator_camera;
extern int32_t spectating;
extern int32_t consoleplayer;
// Monsters and the world stand still; the player does not.
extern int32_t freeze_mode;
// Drawing is held by a demo warp.
extern int32_t drawing_off;
// The status bar's inventory cursor (slot) and its box in the bar (0-6).
extern int32_t inventory_cursor;
extern int32_t inventory_bar_pos;

// What a dead single player's use key may ask: the save slot last saved or
// loaded (-1 none), the load of a slot, the reborn reload and the restart.
extern int32_t last_save_slot;
extern int32_t gameaction;
constexpr int32_t GA_SINGLE_REBORN = 9;
void G_RequestLoadGame(int32_t slot);
void G_RequestNewGame();

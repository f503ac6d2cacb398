// Stand-in for the parts of the first game's play simulation that are not
// built yet: the weapons' bullet slope, the display-aim mark of the aiming
// code, the blast callback the thing iteration must leave out, the player
// think and weapon sprites, item pickups and the melee range. The
// recording stand-ins count their calls so tests can see them.
#pragma once
#include <cstdint>

#include "fixed_math.h"
#include "karn/play/animations.h"
#include "karn/play/mobj_life.h"
#include "karn/play/play_tic.h"
#include "standins/karn_game_flow.h"

struct MapObject;
struct Player;

extern fixed_t bullet_slope;
extern int32_t display_aim;

bool PIT_BlastThing(MapObject *thing);

// Swirling flats: per kind 1..4 the 256 offset tables of 4096 texel
// positions, selected by level time AND 255 (null until the animation
// set-up builds them), and the two flow offsets of the specials update.
extern const int32_t *swirl_offsets[4];
extern fixed_t swirl_flow[2];

// The slot file names now come from the save stream.
#include "karn/play/save_stream.h"

// The ammunition limits without a backpack, per ammunition type.
extern int32_t ammo_max_builtin[4];

// Recorded: counted calls, the last arguments.
void P_PlayerThink(Player *player);
extern int32_t player_thinks;
void P_SetPlayerSprite(Player *player, int32_t sprite, int32_t state);
extern int32_t player_sprite_sets;
extern int32_t last_player_sprite_state;
// The weapon's raise and lower states (of the weapon table to come).
int32_t P_WeaponRaiseState(int32_t weapon);
int32_t P_WeaponLowerState(int32_t weapon);
void P_SpecialThing(MapObject *item, MapObject *toucher);
extern int32_t special_things_touched;
bool P_InMeleeRange(MapObject *actor);
extern int32_t melee_range_answer;

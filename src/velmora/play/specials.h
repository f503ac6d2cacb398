// The second game's level-wide specials that are not movers: the per-tic
// update (animations, scrolling walls, buttons, the swirl phase), what the
// sector under a player does to it, and the ambient sound player that runs
// the level's ambient sequences.
#pragma once
#include <cstdint>

#include "engine/play/level_data.h"
#include "engine/play/level_specials.h"  // the list: lines of special 48 and 99

struct MapObject;
struct Player;

// The lava floors' inflictor: a zeroed map object of type 89 that burns and
// knocks nothing back (P_InitLavaInflictor, play-state start-up).
extern MapObject lava_inflictor;
void P_InitLavaInflictor();

// The level start's sector effects: light thinkers, the timed doors, the
// secret total, the scrolling-line list and sky transfers; and the emptied
// tables of active ceilings, platforms and buttons.
void P_SpawnSpecials();
void P_TickSpecials();
void P_PlayerInSpecialSector(Player *player);

// The ambient sound player. The number of built-in sequences (ambient-sound
// things 1200 to 1209).
constexpr int32_t AMBIENT_SEQUENCE_COUNT = 10;
// The volume of the next ambient sound, 0 to 127.
extern int32_t ambient_volume;
// Level set-up: the start-up sequence, 350 tics to the first step, volume
// 0, the play random numbers. The level's sequences are the list the
// ambient-sound things fill (level_ambient_sequences, spawning.h).
void P_InitAmbientSound();
void P_AmbientSound();

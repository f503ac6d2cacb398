// The second game's game requests: a new game asked for (run by the ticker
// at its next tic), a new game started at once, and the start of the
// level-select pages with their chosen equipment.
#pragma once
#include <cstdint>

#include "velmora/flow/game_ticker.h"  // GA_NEWGAME
#include "velmora/play/play_services.h"  // game_skill, game_episode, game_map, respawn_monsters

// The game G_RequestNewGame asks the ticker to start.
extern int32_t new_game_skill, new_game_episode, new_game_map;

void G_RequestNewGame(int32_t skill, int32_t episode, int32_t map);
// Skill, episode and map are clamped into range first.
void G_StartNewGame(int32_t skill, int32_t episode, int32_t map);
void G_StartLevelSelectGame();

// What the level-select pages chose. The artifacts are in the order they
// are given: quartz flask, mystic urn, time bomb, tome of power, ring,
// morph ovum, chaos device, shadowsphere, wings, torch.
struct LevelSelectValues
{
    int32_t skill, episode, map;
    int32_t fast_monsters, respawn_monsters, coop_spawns;
    int32_t health, armor, armor_type;
    int32_t gauntlets, crossbow, dragon_claw, hellstaff, phoenix_rod, firemace;
    int32_t bag_of_holding;
    int32_t ammo[6];  // wand crystals, arrows, claw orbs, runes, flame orbs, mace spheres
    int32_t keys[3];  // yellow, green, blue
    int32_t artifacts[10];
};
extern LevelSelectValues level_select;

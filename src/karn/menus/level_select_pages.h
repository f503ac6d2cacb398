// The level select of the first game's options: the record of the choice
// (skill, level, the player's state and the monster options) that lives for
// the whole run, its two pages, and the row that starts the game from it.
#pragma once
#include <cstdint>

struct LevelSelectState
{
    int32_t skill;     // 0..4
    int32_t episode;   // 1..3, 1..4 or 1..5 by the data
    int32_t map;       // 1..9, 1..32 with the second edition
    int32_t health;    // 1..200
    int32_t armor;     // 0..200
    int32_t armor_type;  // 1..2
    int32_t chainsaw;
    int32_t shotgun;
    int32_t super_shotgun;
    int32_t chaingun;
    int32_t rocket_launcher;
    int32_t plasma_rifle;
    int32_t bfg;
    int32_t backpack;
    int32_t bullets;   // 0..200, 400 with the backpack
    int32_t shells;    // 0..50, 100
    int32_t rockets;   // 0..50, 100
    int32_t cells;     // 0..300, 600
    // Blue, yellow and red keycard, blue, yellow and red skull key.
    int32_t keys[6];
    int32_t fast_monsters;
    int32_t respawning_monsters;
    int32_t coop_spawns;
};

// The one record; M_Init sets its skill from gp_default_skill.
extern LevelSelectState level_select_state;
// The record as the program starts (tests put it back).
extern const LevelSelectState level_select_initial;

// OPTIONS row "LEVEL SELECT".
void M_ItemLevelSelect(int32_t choice);
void M_DrawLevelSelect();
void M_DrawLevelSelectItems();
void M_ItemLevelSelectNextPage(int32_t choice);
void M_ItemEpisode(int32_t choice);
void M_ItemBackpack(int32_t choice);
void M_ItemBullets(int32_t choice);
void M_ItemShells(int32_t choice);
void M_ItemRockets(int32_t choice);
void M_ItemCells(int32_t choice);
// Row 18 of both pages: refused in a network game (as NEW GAME is), while a
// demo is recorded and for a level the data lacks; else the game starts
// (G_StartLevelSelectGame).
void M_ItemStartLevelSelectGame(int32_t choice);

// The first game's Misc values: spawn, pickup and cheat limits that patch
// files may change, with their built-in values, and the infighting flag.
#pragma once
#include <cstdint>

struct MiscValues
{
    int32_t initial_health;
    int32_t initial_bullets;
    int32_t max_health;
    int32_t max_armor;
    int32_t green_armor_class;
    int32_t blue_armor_class;
    int32_t max_soulsphere;
    int32_t soulsphere_health;
    int32_t megasphere_health;
    int32_t god_mode_health;
    int32_t qzfa_armor;
    int32_t qzfa_armor_class;
    int32_t qzkfa_armor;
    int32_t qzkfa_armor_class;
    int32_t bfg_cells_per_shot;
    int32_t monsters_infight;  // 0 off, 1 on
};

extern MiscValues misc_values;

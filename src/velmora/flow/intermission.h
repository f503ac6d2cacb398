// The second game's intermission: the finished level's statistics (alone,
// co-operative or deathmatch), then the episode map with the levels done
// crossed off and the next one marked; it ends by asking the ticker for the
// next level or, after the episode's last, for the finale.
#pragma once
#include <cstdint>

#include "velmora/render/render_services.h"

struct PatchHeader;

struct IntermissionState
{
    int32_t active;
    int32_t state;  // -1 before the first tic, 0 statistics, 1 finished level, 2 next level, 3 leaving
    int32_t last_drawn_state;
    int32_t time;
    int32_t next_change;
    int32_t countdown;
    int32_t skip;
    int32_t kind;  // 0 single player, 1 co-operative, 2 deathmatch
    int32_t custom_maps;
    int32_t last_map_episode;
    int32_t hours, minutes, seconds;
    int32_t total_hours, total_minutes, total_seconds;
    int32_t kill_percent[4], bonus_percent[4], secret_percent[4];
    int32_t total_frags[4];
    int32_t slide_x[4], slide_y[4];  // 16.16
    uint32_t winners;
    int32_t single_sounds, coop_sounds, dm_sounds;
    int32_t face_alive_base, face_dead_base;
    int32_t big_font_base;
    PatchHeader *digits[10];
    PatchHeader *minus, *slash, *percent;
    PatchHeader *been_there, *you_are_here;
    PatchHeader *episode_map;
    PatchHeader *secret_overlay;
};
extern IntermissionState intermission;

// The title of map `map` of the current episode, without its "ExMy:" prefix
// (G_LevelName, render_services.h, gives it whole).
const char *IN_LevelName(int32_t map);

// The intermission's lumps in their fixed order, each handed to the
// callback with its name (null for the digits after the first), lump number
// (-1 when named) and slot.
using IntermissionPictureCallback = void (*)(const char *name, int32_t lump, PatchHeader **slot);
void IN_LoadUnloadPics(IntermissionPictureCallback callback);
void IN_CachePic(const char *name, int32_t lump, PatchHeader **slot);
void IN_ReleasePic(const char *name, int32_t lump, PatchHeader **slot);

void IN_DrawNumber(int32_t value, int32_t x, int32_t y, int32_t digits);
void IN_DrawTime(int32_t y, int32_t hours, int32_t minutes, int32_t seconds);
void IN_DrawBigText(const char *text, int32_t x, int32_t y);

void IN_Start();
void IN_Ticker();
void IN_Drawer();
void IN_Stop();

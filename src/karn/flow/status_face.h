// The status-bar ticker of the first game: the face to show, the statistics
// copy the HUD prints, the key-blink countdown and the screen tint.
#pragma once
#include <cstdint>
#include "karn/play/play_services.h"  // what play reads of this module

struct Player;

constexpr int32_t ST_NUMPAINFACES = 5;
constexpr int32_t ST_FACESTRIDE = 8;
constexpr int32_t ST_NUMFACES = ST_FACESTRIDE * ST_NUMPAINFACES + 2;
constexpr int32_t ST_GODFACE = 40;
constexpr int32_t ST_DEADFACE = 41;

extern int32_t face_priority;
extern int32_t face_type;
extern int32_t face_count;
extern int32_t face_index;
extern int32_t face_old_health;
extern int32_t face_pain_health;
extern int32_t face_pain_offset;
extern int32_t face_fire_delay;
extern int32_t face_random;
extern int32_t face_old_weapons[9];
extern int32_t last_palette;
extern int32_t smooth_red_intensity;
extern int32_t smooth_bonus_intensity;

// The player the status bar shows.
extern Player *status_bar_player;

struct HudStats
{
    int32_t x, y, angle;
    int32_t kills, total_kills;
    int32_t items, total_items;
    int32_t secrets, total_secrets;
    int32_t frags[4];
};
extern HudStats hud_stats;

void ST_TickStatusBar();
// The palette the screen shows, for those who apply it again (the gamma
// and colour settings, the end of spectating): the last one applied, or 0
// while a restart waits for the next tic to choose one.
int32_t ST_CurrentPalette();
// The palette the tint rules choose this tic (also sets the smooth strengths).
int32_t ST_ChooseTint(const Player *player);

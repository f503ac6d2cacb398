// Light effects of the first game: the fire flicker, random flash, strobe and
// glow thinkers that change one sector's light level over time, their start
// values, and the line actions that set tagged sectors' lights.
#pragma once
#include <cstdint>

#include "engine/play/level_data.h"
#include "engine/play/thinker.h"

// Saved games store these records field by field, in this order.
struct FireFlicker
{
    Thinker thinker;
    Sector *sector;
    int32_t count;
    int32_t max_light;
    int32_t min_light;
};

struct LightFlash
{
    Thinker thinker;
    Sector *sector;
    int32_t count;
    int32_t max_light;
    int32_t min_light;
    int32_t max_time;  // mask of the random time spent bright
    int32_t min_time;  // mask of the random time spent dark
};

struct StrobeFlash
{
    Thinker thinker;
    Sector *sector;
    int32_t count;
    int32_t min_light;
    int32_t max_light;
    int32_t dark_time;
    int32_t bright_time;
};

struct Glow
{
    Thinker thinker;
    Sector *sector;
    int32_t min_light;
    int32_t max_light;
    int32_t direction;  // 1 brightening, -1 darkening
};

constexpr int32_t STROBEBRIGHT = 5;
constexpr int32_t FASTDARK = 15;
constexpr int32_t SLOWDARK = 35;
constexpr int32_t GLOWSPEED = 8;

void P_FireFlickerThinker(Thinker *thinker);
void P_LightFlashThinker(Thinker *thinker);
void P_StrobeFlashThinker(Thinker *thinker);
void P_GlowThinker(Thinker *thinker);

// The sector's own light, lowered to the darkest sector across any of its
// two-sided lines.
int32_t P_FindMinSurroundingLight(const Sector *sector);

// Each creation appends its thinker and clears the sector's special.
void P_SpawnStrobeFlash(Sector *sector, int32_t dark_time, int32_t in_sync);
void P_SpawnFireFlicker(Sector *sector);
void P_SpawnLightFlash(Sector *sector);
void P_SpawnGlowingLight(Sector *sector);
// The light of a sector special that both games give the same thinker (1
// flash, 2, 3, 4, 12 and 13 strobes, 8 glow); false for any other number.
bool P_SpawnSectorLight(Sector *sector);

// Line actions on the sectors whose tag is the line's.
void EV_SetTagLight(const Line *line, int32_t level);
void EV_LightToBrightestNeighbour(const Line *line);
void EV_LightToDarkestNeighbour(const Line *line);
void EV_StartLightStrobing(const Line *line);

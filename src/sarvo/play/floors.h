// The third game's floor and ceiling movers: floors of thirteen kinds,
// stairs over chains of sectors, pillars, waggling floors, combined floor
// and ceiling moves and ceilings. Each started on the sectors of a tag,
// owning the sector until it ends and then waking the tag's scripts.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/active_ceilings.h"
#include "engine/play/level_data.h"
#include "engine/play/thinker.h"

// Floor kinds, stored in saved games.
enum SarvoFloorKind : int32_t
{
    FLEV_LOWER_TO_HIGHEST = 0,
    FLEV_LOWER_TO_LOWEST = 1,
    FLEV_LOWER_BY_VALUE = 2,
    FLEV_RAISE_TO_CEILING = 3,
    FLEV_RAISE_TO_NEXT = 4,
    FLEV_RAISE_BY_VALUE = 5,
    FLEV_RAISE_CRUSH = 6,
    FLEV_STAIR_STEP = 7,
    FLEV_RAISE_BY_VALUE_X8 = 8,
    FLEV_LOWER_BY_VALUE_X8 = 9,
    FLEV_LOWER_AT_ONCE = 10,
    FLEV_RAISE_AT_ONCE = 11,
    FLEV_MOVE_TO_VALUE_X8 = 12,
};

// Ceiling kinds, stored in saved games (the shared CeilingMover's type).
enum SarvoCeilingKind : int32_t
{
    CLEV_LOWER_AND_CRUSH = 2,
    CLEV_CRUSH_AND_RAISE = 3,
    CLEV_LOWER_BY_VALUE = 4,
    CLEV_RAISE_BY_VALUE = 5,
    CLEV_CRUSH_RAISE_AND_STAY = 6,
    CLEV_MOVE_TO_VALUE_X8 = 7,
};

// Saved games write these fields one by one, in this order.
struct FloorMove
{
    Thinker thinker;
    Sector *sector;
    int32_t kind;
    int32_t crush;  // the damage a squeezed thing takes; 0 none
    int32_t direction;  // 1 up, -1 down, 0 none
    int32_t new_special;  // kept for the saved-game record, always 0
    int16_t texture;      // kept for the saved-game record, always 0
    fixed_t destination;
    fixed_t speed;
    int32_t delay_count;
    int32_t delay_total;
    fixed_t step_pause_height;
    fixed_t step_pause_delta;
    fixed_t reset_height;
    int16_t reset_delay;
    int16_t reset_delay_count;
    int8_t texture_change;
};

struct PillarMove
{
    Thinker thinker;
    Sector *sector;
    fixed_t ceiling_speed;
    fixed_t floor_speed;
    fixed_t floor_destination;
    fixed_t ceiling_destination;
    int32_t direction;  // 1 closing, -1 opening
    int32_t crush;
};

struct FloorWaggle
{
    Thinker thinker;
    Sector *sector;
    fixed_t original_height;
    fixed_t accumulator;  // an angle in table steps
    fixed_t accumulator_delta;
    fixed_t target_scale;
    fixed_t scale;
    fixed_t scale_delta;
    int32_t ticker;  // tics of full amplitude; -1 for ever
    int32_t state;   // 1 growing, 2 steady, 3 shrinking
};

// Stair modes.
constexpr int32_t STAIRS_NORMAL = 0;
constexpr int32_t STAIRS_SYNC = 1;

// args are a special's five bytes; args[0] is the sector tag. Each result
// tells whether something was started.
bool EV_StartFloor(const uint8_t *args, int32_t kind);
bool BuildStairs(const uint8_t *args, int32_t direction, int32_t mode);
bool EV_StartPillar(const uint8_t *args, int32_t crush_flag);
bool EV_OpenPillar(const uint8_t *args);
bool EV_WaggleFloor(int32_t tag, int32_t amplitude, int32_t speed, int32_t phase, int32_t seconds);
bool EV_FloorAndCeilingByValue(const uint8_t *args, bool raise);
bool EV_StartCeiling(const uint8_t *args, int32_t kind);
bool EV_StopCrushingCeiling(int32_t tag);
bool EV_StopCrushingFloors();

void P_FloorThinker(Thinker *thinker);
void P_PillarThinker(Thinker *thinker);
void P_FloorWaggleThinker(Thinker *thinker);

// The sector's platform sound sequence (its sound type) and its door
// sequence (10 more), both played from the sector's sound origin.
void P_StartPlatformSequence(Sector *sector);
void P_StartDoorSequence(Sector *sector);
void P_StopSectorSequence(Sector *sector);

// The next sector after start whose tag is tag, or -1.
int32_t P_FindSectorFromTag(int32_t tag, int32_t start);

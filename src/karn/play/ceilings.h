// Ceiling movers: lowering and raising ceilings and the crushers that run
// down and up until stopped, with the table of active ceilings that the
// stop and restart lines search by tag.
#pragma once
#include <cstddef>
#include <cstdint>

#include "fixed_math.h"
#include "karn/play/level_data.h"
#include "karn/play/thinker.h"

// Ceiling kinds, stored in saved games.
enum CeilingType : int32_t
{
    CEILING_LOWER_TO_FLOOR = 0,
    CEILING_RAISE_TO_HIGHEST = 1,
    CEILING_LOWER_AND_CRUSH = 2,
    CEILING_CRUSH_AND_RAISE = 3,
    CEILING_FAST_CRUSH_AND_RAISE = 4,
    CEILING_SILENT_CRUSH_AND_RAISE = 5,
};

struct CeilingMover
{
    Thinker thinker;
    int32_t type;
    Sector *sector;
    fixed_t bottom_height;
    fixed_t top_height;
    fixed_t speed;
    int32_t crush;
    int32_t direction;  // 1 up, -1 down, 0 stopped
    int32_t tag;
    int32_t old_direction;
};
static_assert(offsetof(CeilingMover, thinker) == 0, "a mover is reached through its thinker");

constexpr int32_t MAXCEILINGS = 30;
constexpr fixed_t CEILSPEED = FRACUNIT;

// Empty slots are null; the level set-up empties every slot and the saved
// game reader enters the restored movers again.
extern CeilingMover *active_ceilings[MAXCEILINGS];

void P_CeilingThinker(Thinker *thinker);
int32_t EV_StartCeiling(Line *line, int32_t type);
void P_ReactivateCeilings(Line *line);
int32_t P_StopCeilings(Line *line);
// Enters the mover in the first empty slot; a full table leaves it untracked.
void P_AddActiveCeiling(CeilingMover *ceiling);
// Empties the table (level set-up).
void P_ClearActiveCeilings();

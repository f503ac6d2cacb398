// The second game's platforms (lifts): the thinker that lowers a floor and
// brings it back, raises it once, or runs it up and down until stopped; the
// start and stop operations; and the table of active platforms.
#pragma once
#include <cstddef>
#include <cstdint>

#include "fixed_math.h"
#include "karn/play/level_data.h"
#include "karn/play/thinker.h"

// Platform kinds, stored in saved games.
enum VelmoraPlatKind : int32_t
{
    PLAT_PERPETUAL_RAISE = 0,
    PLAT_DOWN_WAIT_UP_STAY = 1,
    PLAT_RAISE_AND_CHANGE = 2,
    PLAT_RAISE_TO_NEAREST_AND_CHANGE = 3,
    PLAT_RAISE_TO_NEAREST = 4,
};

enum PlatStatus : int32_t
{
    PLAT_UP = 0,
    PLAT_DOWN = 1,
    PLAT_WAITING = 2,
    PLAT_IN_STASIS = 3,
};

struct PlatMover
{
    Thinker thinker;
    Sector *sector;
    fixed_t speed;
    fixed_t low;
    fixed_t high;
    int32_t wait;
    int32_t count;
    int32_t status;
    int32_t old_status;
    int32_t crush;
    int32_t tag;
    int32_t type;
};
static_assert(offsetof(PlatMover, thinker) == 0, "a mover is reached through its thinker");

// The second game's table is one entry smaller than the first game's.
constexpr int32_t MAXPLATS = 7680;
constexpr fixed_t PLATSPEED = FRACUNIT;
constexpr int32_t PLATWAIT_TICS = 105;

// Empty slots are null; the level set-up empties every slot.
extern PlatMover *active_plats[MAXPLATS];

void P_PlatThinker(Thinker *thinker);
// amount: whole units, for kind 2.
int32_t EV_StartPlatform(Line *line, int32_t kind, int32_t amount);
void EV_StopPlatforms(Line *line);
// The first free slot; none free is fatal.
void P_AddActivePlat(PlatMover *plat);
// Out of the table, its sector free, its thinker marked for removal; a
// platform not in the table is fatal.
void P_RemoveActivePlat(PlatMover *plat);
// Empties the table (level set-up).
void P_ClearActivePlats();

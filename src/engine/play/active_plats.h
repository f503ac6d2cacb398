// The platform mover's record, the kinds both games have, the table of active
// platforms through which lines stop and restart perpetual lifts by tag and
// finished lifts free themselves, and the steps every platform takes. Both
// games keep their platforms this way: this source is compiled into each
// program, each of which has its own P_PlatThinker and its own table size.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/level_data.h"
#include "engine/play/plane_movement.h"
#include "engine/play/thinker.h"
#include "plat_table_size.h"  // MAXPLATS, the program's own (play/bindings/)

// Platform kinds both games have, stored in saved games.
enum PlatKind : int32_t
{
    PLAT_PERPETUAL_RAISE = 0,
    PLAT_DOWN_WAIT_UP_STAY = 1,
    PLAT_RAISE_AND_CHANGE = 2,
    PLAT_RAISE_TO_NEAREST_AND_CHANGE = 3,
};

constexpr fixed_t PLATSPEED = FRACUNIT;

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

// Empty slots are null; the level set-up empties every slot.
extern PlatMover *active_plats[MAXPLATS];

// The program's platform thinker (karn/play/platforms.cpp,
// velmora/play/platforms.cpp); a restarted platform runs it again.
void P_PlatThinker(Thinker *thinker);

// A cleared platform of the type owning the sector, with the line's tag,
// running P_PlatThinker; not yet in the table.
PlatMover *P_NewPlat(Sector *sector, const Line *line, int32_t type);

// How a program's platforms sound and when they are done.
struct PlatRules
{
    int32_t start_sound;
    int32_t stop_sound;
    int32_t moving_sound;
    // The moving sound every 32nd tic, both ways.
    bool moving_every_32;
    // The platforms that sound moving every 8th tic going up.
    bool (*raises_once)(const PlatMover *plat);
    // The platforms that leave the table when they arrive at the top.
    bool (*done_at_top)(const PlatMover *plat);
};

// One tic of the platform: up or down toward its end, where it waits; a
// rising one that meets a thing it does not crush goes back down; at the end
// of a wait it starts back the other way. A wait of -1 set by a manual door
// wraps through every other count before it reaches 0 again.
void P_StepPlat(PlatMover *plat, const PlatRules &rules);

// Stopped platforms of the tag run again the way they went.
void P_ActivateInStasisPlats(int32_t tag);
// Stops the moving platforms of the tag, remembering their way.
void P_StopTaggedPlats(int32_t tag);
// The first free slot; none free is fatal.
void P_AddActivePlat(PlatMover *plat);
// Out of the table, its sector free, its thinker marked for removal; a
// platform not in the table is fatal.
void P_RemoveActivePlat(PlatMover *plat);
// Empties the table (level set-up).
void P_ClearActivePlats();

// Starts a platform of the type in every sector of the line's tag without a
// mover, in sector order: a new platform that start(plat, sector) gives its
// travel, entered in the table. A perpetual lift first restarts the stopped
// ones of the tag. Whether any sector was free.
template <typename Start>
int32_t P_StartPlats(Line *line, int32_t type, Start start)
{
    if (type == PLAT_PERPETUAL_RAISE)
        P_ActivateInStasisPlats(line->tag);
    return P_StartInFreeTaggedSectors(line, [&](Sector *sector) {
        PlatMover *plat = P_NewPlat(sector, line, type);
        start(plat, sector);
        P_AddActivePlat(plat);
    });
}

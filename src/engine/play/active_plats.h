// The platform mover's record and the table of active platforms through
// which lines stop and restart perpetual lifts by tag and finished lifts
// free themselves. Both games keep their platforms this way: this source is
// compiled into each program, each of which has its own P_PlatThinker and
// its own table size.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/level_data.h"
#include "engine/play/thinker.h"
#include "plat_table_size.h"  // MAXPLATS, the program's own (play/bindings/)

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

// The platform mover's record and the table of active platforms through
// which lines stop and restart perpetual lifts by tag and finished lifts
// free themselves. Both games keep their platforms this way: this source is
// compiled into each program, each of which has its own P_PlatThinker and
// its own table size.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/fixed_math.h"
#include "karn/play/level_data.h"
#include "karn/play/thinker.h"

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

#if defined(MERID_GAME_VELMORA)
// The second game's table is one entry smaller than the first game's.
constexpr int32_t MAXPLATS = 7680;
#else
constexpr int32_t MAXPLATS = 7681;
#endif

// Empty slots are null; the level set-up empties every slot.
extern PlatMover *active_plats[MAXPLATS];

// The program's platform thinker (karn/play/platforms.cpp,
// velmora/play/platforms.cpp); a restarted platform runs it again.
void P_PlatThinker(Thinker *thinker);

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

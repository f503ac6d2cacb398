// The ceiling mover's record and the table of active ceilings through which
// lines stop and restart crushers by tag and finished movers free
// themselves. Both games keep their ceilings this way: this source is
// compiled into each program, each of which has its own P_CeilingThinker.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/fixed_math.h"
#include "karn/play/level_data.h"
#include "karn/play/thinker.h"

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

// Empty slots are null; the level set-up empties every slot and the saved
// game reader enters the restored movers again.
extern CeilingMover *active_ceilings[MAXCEILINGS];

// The program's ceiling thinker (karn/play/ceilings.cpp,
// velmora/play/ceilings.cpp); a restarted ceiling runs it again.
void P_CeilingThinker(Thinker *thinker);

// Stopped ceilings of the line's tag move on the way they went.
void P_ReactivateCeilings(Line *line);
// Stops the moving ceilings of the line's tag; whether there were any.
int32_t P_StopCeilings(Line *line);
// Enters the mover in the first empty slot; a full table leaves it untracked.
void P_AddActiveCeiling(CeilingMover *ceiling);
// A finished mover: out of the table, its sector free, its thinker marked
// for removal. An untracked mover is left as it is (it stays at its end and
// tries again each tic).
void P_RemoveActiveCeiling(CeilingMover *ceiling);
// Empties the table (level set-up).
void P_ClearActiveCeilings();

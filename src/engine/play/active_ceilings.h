// The ceiling mover's record, the kinds both games have, the table of active
// ceilings through which lines stop and restart crushers by tag and finished
// movers free themselves, and the step of a moving ceiling. Both games keep
// their ceilings this way: this source is compiled into each program, each
// of which has its own P_CeilingThinker and sounds.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/level_data.h"
#include "engine/play/thinker.h"

// Ceiling kinds both games have, stored in saved games.
enum CeilingKind : int32_t
{
    CEILING_LOWER_TO_FLOOR = 0,
    CEILING_RAISE_TO_HIGHEST = 1,
    CEILING_LOWER_AND_CRUSH = 2,
    CEILING_CRUSH_AND_RAISE = 3,
    CEILING_FAST_CRUSH_AND_RAISE = 4,
};

constexpr fixed_t CEILSPEED = FRACUNIT;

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
// for removal; true. An untracked mover is left as it is (it stays at its
// end and tries again each tic); false.
bool P_RemoveActiveCeiling(CeilingMover *ceiling);
// Empties the table (level set-up).
void P_ClearActiveCeilings();

// How a program's ceilings sound: moving every eighth tic on the way, and
// the one kind (-1: none) that moves without it and sounds silent_stop at
// each end instead, going on as a crusher does.
struct CeilingSounds
{
    int32_t moving;
    int32_t silent_kind;
    int32_t silent_stop;
};

// One tic of a ceiling going the way its direction says (a stopped one
// stays). Crushers turn at each end and slow to an eighth while something
// is in the way; the others leave the table at their end.
void P_StepCeiling(CeilingMover *ceiling, const CeilingSounds &sounds);

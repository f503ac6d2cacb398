// The thinker ring: every record that acts once per play tic (map objects,
// moving sectors, lights) begins with a Thinker and is linked, in the order
// it was added, into one circular list through a sentinel.
#pragma once
#include <cstdint>

struct Thinker;
using ThinkerFunction = void (*)(Thinker *);

struct Thinker
{
    Thinker *previous;
    Thinker *next;
    // Called once per play tic; thinker_removed marks the record for
    // unlinking and freeing when the play tic's walk reaches it.
    ThinkerFunction function;
};
static_assert(sizeof(Thinker) == 24, "the thinker header heads 288-byte map objects");

// The removal mark: a function value no code can have.
inline ThinkerFunction ThinkerRemovedMark()
{
    return reinterpret_cast<ThinkerFunction>(static_cast<intptr_t>(-1));
}

inline bool P_ThinkerIsRemoved(const Thinker *thinker)
{
    return thinker->function == ThinkerRemovedMark();
}

// The sentinel; its own function is ignored. Empty: linked to itself.
extern Thinker thinker_ring;

// Empties the ring (level set-up); the records themselves go with the level's
// zone blocks.
void P_InitThinkers();
// Appends at the end, just before the sentinel, so it runs after every
// thinker already in the ring.
void P_AddThinker(Thinker *thinker);
// The record of the ring at this address, or null. A value kept where an
// object's address may stand (a patched frame's or a saved game's number)
// is followed only when it names a record still in the ring.
Thinker *P_ThinkerAtAddress(intptr_t address);
// Only marks; the play tic unlinks and frees the record when it reaches it.
void P_RemoveThinker(Thinker *thinker);
// Takes the record out of the ring (the play tic's step before freeing).
void P_UnlinkThinker(Thinker *thinker);
// The play tic's step for a record marked removed: out of the ring and
// freed; the next record comes back.
Thinker *P_FreeRemovedThinker(Thinker *thinker);

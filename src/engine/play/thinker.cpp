// The thinker ring and its removal mark.
#include "engine/play/thinker.h"

#include "core/zone.h"

Thinker thinker_ring = {&thinker_ring, &thinker_ring, nullptr};

void P_InitThinkers()
{
    thinker_ring.previous = &thinker_ring;
    thinker_ring.next = &thinker_ring;
}

void P_AddThinker(Thinker *thinker)
{
    // The sentinel's previous link is the ring's tail, so it has to be read here and below before
    // it is overwritten.
    thinker_ring.previous->next = thinker;
    thinker->next = &thinker_ring;
    thinker->previous = thinker_ring.previous;
    thinker_ring.previous = thinker;
}

Thinker *P_ThinkerAtAddress(intptr_t address)
{
    if (address == 0)
        return nullptr;
    // Compares addresses without following the given one, so a stale number just yields null.
    for (Thinker *t = thinker_ring.next; t != &thinker_ring; t = t->next)
        if (reinterpret_cast<intptr_t>(t) == address)
            return t;
    return nullptr;
}

void P_RemoveThinker(Thinker *thinker)
{
    // The links stay intact, so a walk standing on this record can still step on.
    thinker->function = ThinkerRemovedMark();
}

void P_UnlinkThinker(Thinker *thinker)
{
    thinker->next->previous = thinker->previous;
    thinker->previous->next = thinker->next;
}

Thinker *P_FreeRemovedThinker(Thinker *thinker)
{
    // Read before the record is freed, because its links go with its memory.
    Thinker *next = thinker->next;
    P_UnlinkThinker(thinker);
    Z_Free(thinker);
    return next;
}

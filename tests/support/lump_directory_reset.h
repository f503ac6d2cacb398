// The lump directory lives for the whole test process and every forked child
// inherits it: a test that needs it empty (lump 0 its main data, the merge's
// main range its own archive) empties it first, whatever earlier tests left.
#pragma once
#include "w_wad/lump_directory.h"

namespace fixture {

// Forgets every lump (the records stay where earlier tests put them) and the
// hash and flat tables; the next archive added becomes lump 0 on. Call it
// before a new Z_Init, since the hash table is a block of the old zone.
inline void EmptyLumpDirectory()
{
    W_FreeHashTable();
    numlumps = 0;
    flat_lookup_size = 0;
    first_flat_lump = 0;
}

}  // namespace fixture

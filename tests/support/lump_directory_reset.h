// The lump directory lives for the whole test process and every forked child
// inherits it: a test that needs it empty (lump 0 its main data, the merge's
// main range its own archive) empties it first, whatever earlier tests left.
#pragma once
#include <vector>

#include "w_wad/lump_directory.h"

namespace fixture {

// Forgets every lump (the records stay where earlier tests put them) and the
// hash and flat tables; the next archive added becomes lump 0 on. Call it
// before a new Z_Init, since the hash table is a block of the old zone.
// The records are never freed, as the program never frees them: the later
// archives overwrite their slots in the directory, so they are kept here,
// where the leak checker of a run of the whole test program still finds
// them.
inline void EmptyLumpDirectory()
{
    W_FreeHashTable();
    static std::vector<LumpInfo *> *kept = new std::vector<LumpInfo *>();
    kept->insert(kept->end(), lumpinfo, lumpinfo + numlumps);
    numlumps = 0;
    flat_lookup_size = 0;
    first_flat_lump = 0;
}

}  // namespace fixture

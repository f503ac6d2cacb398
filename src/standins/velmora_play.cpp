// Stand-in for the parts of Velmora's play simulation not built yet. Delete
// when they land: the patch-file sections (until the game's tables exist
// only the common Text section is read, so a patch's other sections are
// skipped) and the re-fit of the things in a moved sector (until map
// objects move, nothing is in the way; a test may decide through the watch
// point what fits).
#include "patch/patch_loader.h"
#include "velmora/play/sector_heights.h"

bool (*standin_sector_height_changed)(Sector *sector, bool crush_change) = nullptr;

bool P_SectorHeightChanged(Sector *sector, bool crush_change)
{
    return standin_sector_height_changed != nullptr && standin_sector_height_changed(sector, crush_change);
}

static DehSection *velmora_sections[] = {&deh_section_text, nullptr};

static const char *const velmora_signatures[] = {
    "Patch File for DeHackEd v2.3",
    "Patch File for DeHackEd v3.0",
    nullptr,
};

DehSection **deh_section_types = velmora_sections;
const char *const *deh_signatures = velmora_signatures;
